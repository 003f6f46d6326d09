#pragma once

#include <exception>
#include <string>

#include "error.h"
#include "json/jsonvalue.h"

namespace tfwtest {

inline qel::JsonValue parseJson(const std::string& text) {
    qel::JsonValue value;
    value.parse(text.c_str(), qel::throwOnError);
    return value;
}

inline std::string compact(const qel::JsonValue& value) {
    return value.toString(true);
}

// The what() text of whatever the call throws, so error tables can compare
// texts directly.
template <class Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace tfwtest

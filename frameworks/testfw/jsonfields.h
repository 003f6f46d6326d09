#pragma once

#include <string>
#include <vector>

#include "json/jsonvalue.h"

// Reading and writing helpers shared by the data-model classes. The error
// texts are part of the contract with the test engines, so they live here once.
namespace tfw {
namespace jsonfields {

// Truncates toward zero; values beyond the int range saturate and NaN gives 0,
// so a hostile number cannot make the conversion undefined.
int toInt(double value);

int intOr(const qel::JsonValue& value, int fallback);
std::string stringOr(const qel::JsonValue& value, const std::string& fallback);

// "Value of required field is null: '<path>'" for null or missing,
// "Type of required field  is incorrect: '<path>'" for another kind.
double requiredNumber(const qel::JsonValue& json, const char* key, const std::string& path);
int requiredInt(const qel::JsonValue& json, const char* key, const std::string& path);
std::string requiredString(const qel::JsonValue& json, const char* key, const std::string& path);

[[noreturn]] void throwNull(const std::string& path);
[[noreturn]] void throwWrongType(const std::string& path);

qel::JsonValue emptyArray();
qel::JsonValue stringArray(const std::vector<std::string>& items);

}  // namespace jsonfields
}  // namespace tfw

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "require.h"

namespace qeltest {

// Checks the message and the start of the condition-and-location text of the
// require check that `f` fails.
inline void expectRequireFailed(const std::function<void()>& f, const std::string& condition,
                                const std::string& function, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "expected require_failed in " << function;
    } catch (const qel::require_failed& e) {
        EXPECT_EQ(message, e.message());
        const std::string where = "cond: (" + condition + ") in " + function + ", file: ";
        EXPECT_EQ(0u, e.conditionText().rfind(where, 0)) << e.conditionText();
    }
}

}  // namespace qeltest

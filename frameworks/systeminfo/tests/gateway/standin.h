#pragma once

// The stand-in OpenCL library, loaded by its path; the library's scenario
// comes from the process environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "clew.h"

namespace gatewaytest {

inline ::testing::AssertionResult loadStandInOpenCL(const std::string& scenario) {
    const char* chosen = std::getenv("FAKE_OPENCL_SCENARIO");
    if (chosen == nullptr || scenario != chosen) {
        return ::testing::AssertionFailure()
               << "run through ctest, which sets FAKE_OPENCL_SCENARIO=" << scenario;
    }
    const std::string path = SYSINF_FAKE_OPENCL;
    if (clew::init(&path, nullptr) != 0) {
        return ::testing::AssertionFailure() << "cannot load " << path;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace gatewaytest

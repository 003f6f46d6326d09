#pragma once

#include <string>
#include <vector>

#include "apidefinition.h"

// One result column of a test.
struct ResultInfo {
    std::string result_postfix;
    std::string unit;
};

// One test of a test list, as the test-list reader fills it.
struct TestInfo {
    std::string test_name;
    std::string group_name;
    // test_name after its first "_" (all of it without one), and the part up
    // to and including that "_".
    std::string test_base;
    std::string test_prefix;
    int run_order = -1;
    std::vector<std::string> variant_postfixes;
    std::vector<tfw::ApiDefinition> minimum_api;
    std::vector<tfw::ApiDefinition> minimum_compute_api;
    // Sorted in byte order, so that it can be binary-searched.
    std::vector<std::string> requirements;
    std::vector<ResultInfo> results;
};

// The entry of `list` at `index`, or the empty text past its end.
const std::string& postfixAt(const std::vector<std::string>& list, size_t index);

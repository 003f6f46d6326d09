#pragma once

#include <string>
#include <vector>

#include "json/jsonvalue.h"
#include "testinfo.h"

// A test-list document as read: its tests in list order and the featured
// test id when the document names one.
struct TestList {
    std::vector<TestInfo> tests;
    bool hasFeatured = false;
    std::string featured;
};

// Reads a whole test-list text. Malformed text or objects throw
// std::runtime_error; a root that is no object throws qel::require_failed.
TestList readTestList(const std::string& text);

// One test object; throws std::runtime_error naming the first bad field.
TestInfo readTestInfo(const qel::JsonValue& object);

// One result column; throws std::runtime_error naming the bad field.
ResultInfo readResultInfo(const qel::JsonValue& object);

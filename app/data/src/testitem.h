#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cellvalue.h"
#include "columntraits.h"
#include "testinfo.h"

// One variant of one test as the test list shows it: the test, the user's
// selection and the reasons why it cannot run on the selected configuration.
struct TestItem : TestInfo {
    size_t variantIndex = 0;
    bool checked = false;
    // Dictionary keys, in the order added, without duplicates.
    std::vector<std::string> incompatibilities;
    std::string imageDirectory;

    // test_name followed by the variant postfix.
    std::string id() const;
    // The result ids the variant reports: id() followed by each result's
    // postfix, in list order.
    std::vector<std::string> resultIds() const;
    const std::string& variantPostfix() const;
    bool hasRequirement(const std::string& name) const;
    void addIncompatibility(const std::string& reason);
    void removeIncompatibility(const std::string& reason);
};

template <>
struct ColumnTraits<TestItem> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const TestItem& row, int column);
};

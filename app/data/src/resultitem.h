#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cellvalue.h"
#include "columntraits.h"
#include "resultgroup.h"
#include "testinfo.h"

// The dictionary key that names the status of a result that has no score
// (cancelled, failed, incompatible); null for a result that is OK.
const char* resultStatusKey(const tfw::Result& result);

// One result column of one variant of one test, with the stored result group
// of that test variant when there is one. The texts it shows are dictionary
// keys or are built from the result's numbers.
struct ResultItem : TestInfo {
    size_t variantIndex = 0;
    // Selects both the test's result column and the group's result.
    size_t resultIndex = 0;
    tfw::ResultGroup group;
    std::string imageDirectory;

    // A negative index becomes one past every list: the row then reads empty.
    void setVariantIndex(int index);
    void setResultIndex(int index);
    void setResultGroup(const tfw::ResultGroup& resultGroup);

    std::string getTestName() const { return test_name; }
    std::string getGroupName() const { return group_name; }
    std::string getTestBase() const { return test_base; }
    std::string getTestPrefix() const { return test_prefix; }
    size_t getVariantIndex() const { return variantIndex; }
    std::string getVariantName() const { return getVariantPostfix(); }
    std::string getVariantPostfix() const;
    std::string getResultPostfix() const;
    std::string getTestId() const;
    std::string getTitle() const;
    std::string getDescription() const;
    std::string getResultId() const;
    int64_t getRowId() const { return group.rowId; }
    std::string getConfiguration() const { return group.configuration; }
    const std::vector<std::string>& getFlags() const { return group.flags; }
    bool hasFlags() const { return !group.flags.empty(); }
    tfw::ResultGroup getResultGroup() const { return group; }
    double getPrimaryScore() const;
    std::string getPrimaryUnit() const;
    bool isFramesUnit() const { return getPrimaryUnit() == "Frames"; }
    double getSecondaryScore() const;
    std::string getSecondaryUnit() const { return "Fps"; }
    // 0 without a result, 1 OK, 3 cancelled, 2 anything else.
    int getStatus() const;
    std::string getErrorString() const;
    std::string getMajor() const;
    std::string getMinor() const;

private:
    // The group's result at resultIndex, or null when it holds fewer.
    const tfw::Result* selectedResult() const;
    const ResultInfo* resultInfo() const;
};

template <>
struct ColumnTraits<ResultItem> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const ResultItem& row, int column);
};

/*
 * Turns a test variant into table rows. Its id joins the test name with the variant's postfix, and
 * its result ids add each result's postfix. ColumnTraits maps eleven columns onto these values and
 * the item's other fields. Incompatibility reasons form a duplicate-free list: its last entry is
 * shown, and its emptiness decides whether the item is enabled.
 */
#include "testitem.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Order matters: each name's index is the case number that value() answers for it.
const char* const kColumns[] = {"_id",       "title",     "icon",  "description", "incompatibilityText",
                                "isEnabled", "isChecked", "group", "variantOf",   "variantName",
                                "isRunalone"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

std::string TestItem::id() const {
    return test_name + variantPostfix();
}

std::vector<std::string> TestItem::resultIds() const {
    std::vector<std::string> ids;
    for (const ResultInfo& result : results) {
        // id() is rebuilt for each result; test "glfoo" with postfix "_off" and result postfix
        // "_fill" gives "glfoo_off_fill".
        ids.push_back(id() + result.result_postfix);
    }
    return ids;
}

const std::string& TestItem::variantPostfix() const {
    // An index past the postfix list reads as no postfix, so id() falls back to the bare test
    // name.
    return postfixAt(variant_postfixes, variantIndex);
}

bool TestItem::hasRequirement(const std::string& name) const {
    // Binary search needs requirements in byte order, as TestInfo keeps them; an unsorted list
    // could miss a name that is present.
    return std::binary_search(requirements.begin(), requirements.end(), name);
}

void TestItem::addIncompatibility(const std::string& reason) {
    if (std::find(incompatibilities.begin(), incompatibilities.end(), reason) == incompatibilities.end()) {
        incompatibilities.push_back(reason);
    }
}

void TestItem::removeIncompatibility(const std::string& reason) {
    incompatibilities.erase(std::remove(incompatibilities.begin(), incompatibilities.end(), reason),
                            incompatibilities.end());
}

int ColumnTraits<TestItem>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<TestItem>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<TestItem>::value(const TestItem& row, int column) {
    switch (column) {
        case 0:
            // The row's address serves as its id: rows alive at once get distinct ids, but a copy
            // of the item gets another one.
            return CellValue::fromInteger(static_cast<int64_t>(reinterpret_cast<intptr_t>(&row)));
        case 1:
            return CellValue::fromString(row.id());
        case 2:
            return CellValue::fromString(row.imageDirectory + "/" + row.id() + ".png");
        case 3:
            return CellValue::fromString(row.id() + "_desc");
        case 4:
            // The newest reason is the one shown.
            return CellValue::fromString(row.incompatibilities.empty() ? std::string()
                                                                       : row.incompatibilities.back());
        case 5:
            return CellValue::fromInteger(row.incompatibilities.empty() ? 1 : 0);
        case 6:
            return CellValue::fromInteger(row.checked ? 1 : 0);
        case 7:
            return CellValue::fromString(row.group_name);
        case 8:
            return CellValue::fromString(row.test_name);
        case 9:
            return CellValue::fromString(row.variantPostfix());
        case 10:
            return CellValue::fromInteger(row.hasRequirement("runalone") ? 1 : 0);
        default:
            return CellValue::null();
    }
}

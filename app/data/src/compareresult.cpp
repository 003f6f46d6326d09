/*
 * Builds the text identifiers of one compare row from its API, test base, variant and sub-type,
 * and hands the row to the column-based table interface through ColumnTraits. kColumns gives the
 * ten column names in order, and value maps each index to the matching getter, so adding a column
 * needs a name and a case at the same position. An index outside 0–9 gives a null cell.
 */
#include "compareresult.h"

#include <iterator>

namespace {

const char* const kColumns[] = {
    "_id",          "title",       "icon",           "api",          "testId", "maxScore",
    "primaryScore", "primaryUnit", "secondaryScore", "secondaryUnit"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

// Adds the separator only to a non-empty part: suffix("off") is "_off", while suffix("") stays "",
// so no trailing "_" appears.
std::string suffix(const std::string& part) {
    return part.empty() ? std::string() : "_" + part;
}

}  // namespace

std::string CompareResult::getTestId() const {
    // With api "vk" and testBase "t1", an empty variant gives "vk_t1" and variant "off" gives
    // "vk_t1_off"; the sub-type is left out.
    return api + "_" + testBase + suffix(variant);
}

std::string CompareResult::getResultId() const {
    // The API is left out here; base "t1", variant "off" and subType "x" give "t1_off_x".
    return testBase + suffix(variant) + suffix(subType);
}

std::string CompareResult::getApiResultId() const {
    return api + "_" + getResultId();
}

int ColumnTraits<CompareResult>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<CompareResult>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<CompareResult>::value(const CompareResult& row, int column) {
    // The cases follow the order of kColumns; column 4 shows the composed test id rather than the
    // bare test base.
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.getId());
        case 1:
            return CellValue::fromString(row.getTitle());
        case 2:
            return CellValue::fromString(row.getIcon());
        case 3:
            return CellValue::fromString(row.getApi());
        case 4:
            return CellValue::fromString(row.getTestId());
        case 5:
            return CellValue::fromFloat(row.getMaxScore());
        case 6:
            return CellValue::fromFloat(row.getPrimaryScore());
        case 7:
            return CellValue::fromString(row.getPrimaryUnit());
        case 8:
            return CellValue::fromFloat(row.getSecondaryScore());
        case 9:
            return CellValue::fromString(row.getSecondaryUnit());
        default:
            return CellValue::null();
    }
}

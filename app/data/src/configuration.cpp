/*
 * Derives the values a configuration list shows, namely the sorted features, the combined API type
 * bits and the icon path. It then presents the configuration as a row of seven columns to the
 * table interface through ColumnTraits. The case order in value must match kColumns, and both
 * flags reach the table as the integers 0 or 1.
 */
#include "configuration.h"

#include <algorithm>
#include <iterator>

namespace {

const char* const kColumns[] = {"_id", "title", "icon", "type", "error", "isEnabled", "isChecked"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

void Configuration::setFeatures(const std::vector<std::string>& value) {
    features = value;
    // Sorts the copy it keeps, so the caller's vector is untouched; duplicates stay in.
    std::sort(features.begin(), features.end());
}

int Configuration::getApiTypes() const {
    int types = 0;
    for (const tfw::ApiDefinition& api : apis) {
        // Types 1 and 4 give 5; a configuration without APIs gives 0.
        types |= static_cast<int>(api.type);
    }
    return types;
}

std::string Configuration::getIcon() const {
    std::string lower = type;
    for (char& c : lower) {
        // Only ASCII A–Z are lowered and other bytes pass as they are, so the locale plays no
        // part: type "OpenCL" gives "asset:/config_opencl".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return "asset:/config_" + lower;
}

int ColumnTraits<Configuration>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<Configuration>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<Configuration>::value(const Configuration& row, int column) {
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.getId());
        case 1:
            // The "title" column shows the configuration's name.
            return CellValue::fromString(row.getName());
        case 2:
            return CellValue::fromString(row.getIcon());
        case 3:
            return CellValue::fromString(row.getType());
        case 4:
            return CellValue::fromString(row.getError());
        case 5:
            return CellValue::fromInteger(row.isEnabled() ? 1 : 0);
        case 6:
            return CellValue::fromInteger(row.isChecked() ? 1 : 0);
        default:
            return CellValue::null();
    }
}

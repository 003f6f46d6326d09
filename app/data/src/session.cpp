/*
 * Gives each session a display title and maps its id, title and configuration name onto three
 * named columns through ColumnTraits. The title is derived from the millisecond id as a local
 * time, formatted the same way under any locale.
 */
#include "session.h"

#include <ctime>
#include <iomanip>
#include <iterator>
#include <locale>
#include <sstream>

namespace {

const char* const kColumns[] = {"_id", "title", "configuration"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

std::string Session::getTitle() const {
    if (id == -1) {
        return "BestResults";
    }
    // Milliseconds become whole seconds by truncation; id 90500 gives 90 s.
    const std::time_t seconds = static_cast<std::time_t>(id / 1000);
    std::tm local{};
    // localtime_r fills the caller's tm, so concurrent calls do not share one static result.
    if (localtime_r(&seconds, &local) == nullptr) {
        // A time whose year does not fit the calendar has no title.
        return std::string();
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The classic locale and the fixed-width, zero-padded fields keep the format independent of
    // the user's locale settings.
    out << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return out.str();
}

int ColumnTraits<Session>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<Session>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<Session>::value(const Session& row, int column) {
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.getId());
        case 1:
            return CellValue::fromString(row.getTitle());
        case 2:
            return CellValue::fromString(row.getConfigurationName());
        default:
            return CellValue::null();
    }
}

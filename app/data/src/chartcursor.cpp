/*
 * Shows one stored chart as rows of five columns and makes each cell afresh from the held copy of
 * the chart. setChart replaces that copy between the observer's two reset calls, and close drops
 * the self-reference that keeps the cursor alive.
 */
#include "chartcursor.h"
#include "columntraits.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

const char* const kColumns[] = {"_id", "title", "data", "metric", "unit"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

// Row ids are the addresses of the Samples inside this cursor's chart, so they differ between rows
// while the chart is unchanged.
int64_t identity(const tfw::Samples& series) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(&series));
}

}  // namespace

std::string packDoubles(const std::vector<double>& values) {
    std::string bytes;
    bytes.reserve(values.size() * 8);
    for (double value : values) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            // Bytes are written low first whatever the host's byte order: 1.0 (bits
            // 0x3FF0000000000000) becomes 00 00 00 00 00 00 F0 3F.
            bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
        }
    }
    return bytes;
}

void ChartCursor::close() {
    // The cursor may be destroyed when the local goes out of scope.
    std::shared_ptr<ChartCursor> last;
    // Swapping empties self before the last reference is released, so the object is not destroyed
    // partway through resetting its own member.
    last.swap(self);
}

int ChartCursor::getColumnCount() {
    return kColumnCount;
}

const char* ChartCursor::getColumnName(int column) {
    return columnNameAt(kColumns, column);
}

int ChartCursor::getCount() {
    // An empty chart still has one row, the domain.
    return 1 + static_cast<int>(chart.values.size());
}

void ChartCursor::setChart(const tfw::Chart& newChart) {
    CursorCallback* observer = callback();
    if (observer != nullptr) {
        observer->cursorAboutToReset();
    }
    chart = newChart;
    if (observer != nullptr) {
        observer->cursorReset();
    }
}

CellValue ChartCursor::cellAt(int column) const {
    const int row = position();
    if (row == 0) {
        const tfw::Samples& domain = chart.domain;
        switch (column) {
            case 0:
                return CellValue::fromInteger(identity(domain));
            // In the domain row the metric column repeats the domain's name, while series rows
            // take the chart's sample_axis.
            case 1:
            case 3:
                return CellValue::fromString(domain.name);
            case 2:
                return CellValue::fromBlob(packDoubles(domain.values));
            default:
                return CellValue::null();
        }
    }
    // Widened first so that the smallest int does not overflow; a negative
    // row becomes a huge index and throws like one past the end.
    const tfw::Samples& series = chart.values.at(static_cast<size_t>(static_cast<int64_t>(row) - 1));
    switch (column) {
        case 0:
            return CellValue::fromInteger(identity(series));
        case 1:
            return CellValue::fromString(series.name);
        case 2:
            return CellValue::fromBlob(packDoubles(series.values));
        case 3:
            return CellValue::fromString(chart.sample_axis);
        default:
            return CellValue::null();
    }
}

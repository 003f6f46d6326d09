/*
 * Presents one stored result group as a five-column table that the CellCursor base reads row by
 * row. Rows 0 to n-1 are the group's results, the next two are the benchmark version and the
 * renderer, then come one row per flag and one per chart. getCount and cellAt must follow that
 * same order. setResultGroup swaps the group between the observer's about-to-reset and reset
 * notices.
 */
#include "resultcursor.h"
#include "columntraits.h"
#include "resultitem.h"

#include <cstdint>
#include <iterator>

namespace {

// "value" names the status of a result row without a score: a dictionary key.
const char* const kColumns[] = {"_id", "title", "major", "minor", "value"};
// Bounds the column check in cellAt; every cells array below has exactly this many entries.
const int kColumnCount = static_cast<int>(std::size(kColumns));

}  // namespace

void ResultCursor::close() {
    // The cursor may be destroyed when the local goes out of scope.
    std::shared_ptr<ResultCursor> last;
    // Once self has been emptied, a second close finds nothing to swap and does nothing.
    last.swap(self);
}

int ResultCursor::getColumnCount() {
    return kColumnCount;
}

const char* ResultCursor::getColumnName(int column) {
    return columnNameAt(kColumns, column);
}

int ResultCursor::getCount() {
    // For example, 3 results, 1 flag and 2 charts give 3 + 2 + 1 + 2 = 8 rows. The version and
    // renderer rows are there even for an empty group, with empty text.
    return static_cast<int>(group.results.size() + 2 + group.flags.size() + group.charts.size());
}

void ResultCursor::setResultGroup(const tfw::ResultGroup& newGroup) {
    // The observer is fetched once, so the same one receives both notices.
    CursorCallback* observer = callback();
    if (observer != nullptr) {
        observer->cursorAboutToReset();
    }
    group = newGroup;
    if (observer != nullptr) {
        observer->cursorReset();
    }
}

CellValue ResultCursor::cellAt(int column) const {
    const int row = position();
    if (row < 0 || column < 0 || column >= kColumnCount) {
        return CellValue::null();
    }
    const size_t p = static_cast<size_t>(row);
    const size_t n = group.results.size();
    // _id is the row position itself, not a stored id.
    const CellValue id = CellValue::fromInteger(row);
    if (p < n) {
        const tfw::Result& result = group.results[p];
        const char* status = resultStatusKey(result);
        // major holds the score and minor the unit; value holds the status key, or Null for an OK
        // result.
        const CellValue cells[] = {id, CellValue::fromString(result.result_id),
                                   CellValue::fromFloat(result.score), CellValue::fromString(result.unit),
                                   status != nullptr ? CellValue::fromString(status) : CellValue::null()};
        return cells[column];
    }
    // With 3 results, positions 3 and 4 are the version and renderer rows. Both texts come from
    // the first result.
    if (p == n || p == n + 1) {
        std::string text;
        if (!group.results.empty()) {
            const tfw::Result& first = group.results.front();
            text = p == n ? first.benchmark_version : first.gfx_result.renderer;
        }
        const CellValue cells[] = {id, CellValue::fromString(p == n ? "Benchmark version" : "Renderer"),
                                   CellValue::fromString(text), CellValue::null(), CellValue::null()};
        return cells[column];
    }
    // Here p is at least n + 2, so the unsigned subtraction cannot wrap. With 3 results and 2
    // flags, position 5 gives flag 0, and position 7 gives i = 2, c = 0, the first chart.
    const size_t i = p - n - 2;
    if (i < group.flags.size()) {
        const CellValue cells[] = {id, CellValue::fromString("*"), CellValue::fromString(group.flags[i]),
                                   CellValue::null(), CellValue::null()};
        return cells[column];
    }
    const size_t c = i - group.flags.size();
    if (c < group.charts.size()) {
        const CellValue cells[] = {id, CellValue::fromString(group.charts[c].chart_id), CellValue::null(),
                                   CellValue::null(), CellValue::null()};
        return cells[column];
    }
    // A position past the last chart reads Null.
    return CellValue::null();
}

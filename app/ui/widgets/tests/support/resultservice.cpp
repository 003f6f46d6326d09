/*
 * Answers three result getters with real cursors built from preset data, while still letting
 * RecordingService note each call first. Each cursor stores a shared_ptr to itself in `self`, so
 * it outlives the local shared_ptr and the raw pointer handed back stays valid.
 */
#include "resultservice.h"

#include <memory>

#include "chartcursor.h"
#include "listcursor.h"
#include "resultcursor.h"

Cursor* ResultService::getResultForSessionPointer(long long sessionId) {
    // The base call only records the request; its nullptr result is dropped.
    RecordingService::getResultForSessionPointer(sessionId);
    auto cursor = std::make_shared<ListCursor<ResultItem>>();
    cursor->self = cursor;
    // The rows are copied into the query by value, so the cursor keeps the rows present at this
    // call.
    const std::vector<ResultItem> rows = sessions[sessionId];
    cursor->query = [rows]() { return rows; };
    // Only the per-session list cursors are registered in `resultCursors`; details and chart
    // cursors are not.
    resultCursors.registerCursor(cursor);
    return cursor.get();
}

Cursor* ResultService::getResultDetailsPointer(long long resultId) {
    RecordingService::getResultDetailsPointer(resultId);
    auto cursor = std::make_shared<ResultCursor>();
    cursor->self = cursor;
    const auto found = groups.find(resultId);
    if (found != groups.end()) {
        cursor->setResultGroup(found->second);
    }
    return cursor.get();
}

Cursor* ResultService::getChartPointer(long long resultId, long long row) {
    RecordingService::getChartPointer(resultId, row);
    auto cursor = std::make_shared<ChartCursor>();
    cursor->self = cursor;
    const auto found = groups.find(resultId);
    if (found != groups.end()) {
        // The details rows before the charts: results, version, renderer, flags.
        const tfw::ResultGroup& group = found->second;
        // Worked example: with 3 results and 2 flags the charts start at row 3 + 2 + 2 = 7, so row
        // 9 picks chart 2. A row before that or past the last chart leaves the cursor without a
        // chart.
        const long long chart = row - static_cast<long long>(group.results.size() + 2 + group.flags.size());
        if (chart >= 0 && chart < static_cast<long long>(group.charts.size())) {
            cursor->setChart(group.charts[static_cast<size_t>(chart)]);
        }
    }
    return cursor.get();
}

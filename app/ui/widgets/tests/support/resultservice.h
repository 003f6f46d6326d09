#pragma once

#include <map>
#include <vector>

#include "cursorsource.h"
#include "listcursorcontainer.h"
#include "recordingservice.h"
#include "resultgroup.h"
#include "resultitem.h"

// A recording service that answers the result queries with real cursors,
// filled at once: the result rows of a session (sessions, -1 for the best
// results), the details of a stored group (groups) and the chart of a
// details row. An unknown id gives an empty cursor. Every call is noted as
// in RecordingService.
class ResultService : public RecordingService {
public:
    ResultService() { resultCursors.updateCursors(); }

    std::map<long long, std::vector<ResultItem>> sessions;
    std::map<long long, tfw::ResultGroup> groups;

    Cursor* getResultForSessionPointer(long long sessionId) override;
    Cursor* getResultDetailsPointer(long long resultId) override;
    Cursor* getChartPointer(long long resultId, long long row) override;

private:
    ImmediateDispatcher dispatcher;
    ListCursorContainer<ResultItem> resultCursors{&dispatcher};
};

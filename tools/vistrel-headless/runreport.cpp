/*
 * Prints one console line per test while a session runs. update drains the ids that HeadlessUi
 * reports as started; each start ends the line of the test before it and opens its own, and finish
 * ends the last one. endCurrent finds the session once through StartedSession and keeps its id. It
 * then rereads all the session's results to find the row of the test that ended.
 */
#include "runreport.h"

#include <algorithm>
#include <vector>

#include "benchmarkservice.h"
#include "console.h"
#include "headlessui.h"
#include "results.h"

RunReport::RunReport(Console& console, HeadlessUi& ui, BenchmarkService& service, const StartedSession& session,
                     int total)
    : console_(console), ui_(ui), service_(service), session_(session), total_(total) {}

void RunReport::update() {
    for (const std::string& id : ui_.takeStartedTests()) {
        endCurrent();
        current_ = id;
        ++started_;
        // The max keeps the counter from reading "[20/19]" when more tests start than expected.
        console_.begin("[" + std::to_string(started_) + "/" + std::to_string(std::max(total_, started_)) + "] " +
                       service_.translate(id.c_str()) + " ... ");
    }
}

void RunReport::finish() {
    update();
    endCurrent();
}

void RunReport::endCurrent() {
    if (current_.empty()) {
        return;
    }
    if (!sessionId_) {
        // Stored before its first test started.
        if (const std::optional<StoredSession> started = session_.find()) {
            sessionId_ = started->id;
        }
    }
    // With no session stored yet there are no rows, and the line ends with "no result".
    const std::vector<ResultRow> rows =
        sessionId_ ? sessionResults(ui_, service_, *sessionId_) : std::vector<ResultRow>();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const ResultRow& row) { return row.testId == current_; });
    console_.end(found != rows.end()
                     ? resultText(*found, [&](const std::string& key) { return service_.translate(key.c_str()); })
                     : "no result");
    // Cleared so a later finish or update does not end the same line twice.
    current_.clear();
}

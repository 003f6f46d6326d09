#pragma once

#include <optional>
#include <string>

class BenchmarkService;
class Console;
class HeadlessUi;
class StartedSession;

// The line of each test of a session: its number and name when it starts,
// completed with its result when it ends, as
// "[3/19] Nightgrid Offscreen ... 45 Frames (1.5 FPS)".
class RunReport {
public:
    RunReport(Console& console, HeadlessUi& ui, BenchmarkService& service, const StartedSession& session,
              int total);

    // Ends the line of the test before each test started since the last call
    // and begins the new test's line; called on the main loop between the
    // service's callbacks.
    void update();
    // Ends the last test's line once the session is over.
    void finish();

private:
    void endCurrent();

    Console& console_;
    HeadlessUi& ui_;
    BenchmarkService& service_;
    const StartedSession& session_;
    int total_;
    int started_ = 0;
    std::string current_;
    std::optional<long long> sessionId_;
};

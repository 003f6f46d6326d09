#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class BenchmarkService;
class DataGateway;
class HeadlessUi;

// One result of one test variant as the session's result cursor gives it.
struct ResultRow {
    std::string testId;
    // The test and result without the variant: the table's row.
    std::string variantOf;
    std::string variantName;
    // 1 OK, 2 failed (or incompatible), 3 cancelled.
    int status = 0;
    double score = 0;
    std::string unit;
    double fps = -1;
    // A failed result's reason: a dictionary key or the engine's text.
    std::string reason;
    // False for a test that this machine's list lacks: its row is named by
    // its test id, not translated.
    bool listed = true;
};

// One test of this machine's list, as the test cursor gives it.
struct ListedTest {
    std::string id;
    // The test without its variant, and the variant's postfix.
    std::string test;
    std::string variant;
    bool runnable = false;
    bool runAlone = false;
    // Why it cannot run here: a dictionary key.
    std::string incompatibility;
};

struct StoredSession {
    long long id = 0;
    std::string title;
    std::string configuration;
    // False for the running session, and for one whose program ended
    // before it did (killed, a power cut).
    bool finished = false;
};

using Translate = std::function<std::string(const std::string& key)>;

// The service's answers, read through its cursors; each call waits for the
// rows while the service goes on working.
std::vector<ListedTest> listedTests(HeadlessUi& ui, BenchmarkService& service);
// Every session the results database holds, oldest first; ids before 1970
// are negative.
std::vector<StoredSession> storedSessions(DataGateway& store);

// The session a run of the service stores. Its id is the service's clock at
// its start, which may lie before that of any session stored earlier (a
// clock set back): it is told by being the one the store lacked before.
class StartedSession {
public:
    // Notes the sessions stored so far; made before the run starts.
    explicit StartedSession(DataGateway& store);

    // The session stored since; none before the service has stored it.
    std::optional<StoredSession> find() const;

private:
    DataGateway& store_;
    std::vector<long long> before_;
};
std::vector<ResultRow> sessionResults(HeadlessUi& ui, BenchmarkService& service, long long sessionId);

// What the session's result cursor leaves out, read from the results
// database: a row for each test that `listed` lacks, and the number of
// stored results that cannot be read.
struct UnlistedResults {
    std::vector<ResultRow> rows;
    int unreadable = 0;
};
UnlistedResults unlistedResults(DataGateway& store, long long sessionId, const std::vector<ListedTest>& listed);

// "2 stored results could not be read"; empty when there are none.
std::string unreadableLine(int unreadable);

// "45 Frames (1.5 FPS)", "FAILED: <reason>" or "CANCELLED".
std::string resultText(const ResultRow& row, const Translate& translate);

// A row per test, a column per variant (on screen, offscreen), each cell the
// short result; `incompatible` adds the tests that could not run here.
std::vector<std::string> resultsTable(const std::vector<ResultRow>& rows,
                                      const std::vector<ListedTest>& incompatible, const Translate& translate);

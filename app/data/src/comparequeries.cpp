#include "comparequeries.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <vector>

#include "comparecheck.h"
#include "comparefileuri.h"
#include "databaseexception.h"
#include "datagateway.h"

namespace {

// The compare database comes from a server: every table is named with its
// schema, so nothing in the results database, nor a temporary table, can stand in.
//
// Nothing the file holds may make a list large: texts are cut in the query
// itself, so that a long one is never read into a row (names of real devices
// are under 100 characters, a picture is named by its path's last part, API
// names are short), and a list holds the best 100,000 results at most, far
// more than anyone scrolls through. A score that is not a finite number
// (NULL, a text, an infinity; SQLite stores NaN as NULL) ranks nothing and is
// left out, and such a frame rate reads as none: the bounds are the largest
// finite doubles.
#define COMPARE_FINITE(column) "(" column " BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308)"
#define COMPARE_FINITE_SCORE COMPARE_FINITE("result.score") " "
#define COMPARE_COLUMNS                                                                                    \
    "SELECT substr(device.name, 1, 256), substr(device.image, 1, 256), result.score, "                   \
    "CASE WHEN " COMPARE_FINITE("result.fps") " THEN result.fps END, "                                    \
    "substr(result.api, 1, 32), result.test_base, result.variant, result.sub_type, result._id FROM "     \
    "CompareDatabase.result AS result JOIN CompareDatabase.device AS device ON result.device_id = "      \
    "device._id WHERE " COMPARE_FINITE_SCORE
#define COMPARE_TEST_KEYS "AND (result.test_base = ?) AND (result.variant = ?) AND (result.sub_type = ?) "
#define COMPARE_HIDE_DESKTOP "AND (device.form_factor != 'desktop') "
#define COMPARE_LIMIT "LIMIT 100000"

const char* const bestScoreQuery =
    "SELECT max(result.score) FROM CompareDatabase.result AS result JOIN CompareDatabase.device AS device "
    "ON result.device_id = device._id WHERE " COMPARE_FINITE_SCORE COMPARE_TEST_KEYS;
const char* const bestScoreQueryHideDesktop =
    "SELECT max(result.score) FROM CompareDatabase.result AS result JOIN CompareDatabase.device AS device "
    "ON result.device_id = device._id WHERE " COMPARE_FINITE_SCORE COMPARE_TEST_KEYS COMPARE_HIDE_DESKTOP;
const char* const compareQuery = COMPARE_COLUMNS COMPARE_TEST_KEYS
    "AND (device.name LIKE '%' || ? || '%') ORDER BY result.score DESC " COMPARE_LIMIT;
const char* const compareQueryHideDesktop = COMPARE_COLUMNS COMPARE_TEST_KEYS
    "AND (device.name LIKE '%' || ? || '%') " COMPARE_HIDE_DESKTOP "ORDER BY result.score DESC " COMPARE_LIMIT;
// The name comes from a compare row, cut as above.
const char* const duelQuery =
    COMPARE_COLUMNS "AND result.api = ? AND substr(device.name, 1, 256) = ? " COMPARE_LIMIT;

// SQLite's progress check runs every this many virtual-machine steps: a few
// microseconds apart.
const int progressInterval = 1000;

// The longest the checker may take over a compare database: its integrity
// check reads every page, about half a second of CPU for 150,000 results.
const int compareCheckTimeoutMs = 60000;

// Ends a compare or duel query at SQLite's next progress check once the
// gateway's queries are interrupted; its step then fails with
// SQLITE_INTERRUPT. Only these reads run under it, never a write.
class InterruptibleQuery {
public:
    InterruptibleQuery(sqlite3* db, const std::atomic<bool>& interrupted) : db_(db) {
        sqlite3_progress_handler(db_, progressInterval, &InterruptibleQuery::stop,
                                 const_cast<std::atomic<bool>*>(&interrupted));
    }
    ~InterruptibleQuery() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    InterruptibleQuery(const InterruptibleQuery&) = delete;
    InterruptibleQuery& operator=(const InterruptibleQuery&) = delete;

private:
    static int stop(void* interrupted) { return static_cast<std::atomic<bool>*>(interrupted)->load() ? 1 : 0; }

    sqlite3* db_;
};

std::vector<CompareResult> readCompareResults(const Statement& statement, double maxScore) {
    std::vector<CompareResult> rows;
    while (stepStatement(statement)) {
        rows.push_back(readCompareResult(statement, maxScore));
    }
    return rows;
}

}  // namespace

std::string trimUnderscores(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    if (end > begin && text[begin] == '_') {
        ++begin;
    }
    if (end > begin && text[end - 1] == '_') {
        --end;
    }
    return text.substr(begin, end - begin);
}

CompareResult readCompareResult(const Statement& statement, double maxScore) {
    sqlite3_stmt* row = statement.get();
    CompareResult result;
    result.setTitle(columnText(statement, 0));
    result.setIcon(columnText(statement, 1));
    result.setPrimaryScore(sqlite3_column_double(row, 2));
    result.setSecondaryScore(sqlite3_column_double(row, 3));
    result.setApi(columnText(statement, 4));
    result.setTestBase(columnText(statement, 5));
    result.setVariant(columnText(statement, 6));
    result.setSubType(columnText(statement, 7));
    result.setId(sqlite3_column_int64(row, 8));
    result.setMaxScore(maxScore >= 0 ? maxScore : result.getPrimaryScore());
    return result;
}

void DataGateway::attachCompareDatabase(const std::string& path) {
    attachCompareFile(path, false);
}

void DataGateway::attachCompareFile(const std::string& path, bool keyed) {
    sqlite3* db = getDatabase();
    requireConnection(db);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        // Not synchronised yet: as SQLite would say.
        checkSqliteResult(SQLITE_CANTOPEN);
    }
    // The file comes from outside, and a crafted one can crash or stall the
    // SQLite that reads it: a process of its own reads it first.
    const std::string refusal =
        checkCompareFile(compareCheckerPath(), path, compareCheckTimeoutMs, queriesInterrupted());
    if (!refusal.empty()) {
        throw DatabaseException(refusal, 0);
    }

    Statement attach = prepareStatement(
        db, keyed ? "ATTACH DATABASE ? AS CompareDatabase KEY ?" : "ATTACH DATABASE ? AS CompareDatabase");
    bindText(attach, 1, compareFileUri(path));
    if (keyed) {
        bindText(attach, 2, std::string());
    }
    stepStatement(attach);
}

std::vector<CompareResult> DataGateway::getCompareResults(const ResultItem& item,
                                                          const std::string& nameFilter, bool hideDesktop) {
    const std::string testBase = trimUnderscores(item.getTestBase());
    const std::string variant = item.getVariantPostfix() == "_off" ? "off" : "on";
    const std::string subType = trimUnderscores(item.getResultPostfix());

    InterruptibleQuery interruptible(getDatabase(), queriesInterrupted());
    // The best score is that of all devices, whatever the name filter hides.
    Statement best =
        prepareStatement(getDatabase(), hideDesktop ? bestScoreQueryHideDesktop : bestScoreQuery);
    bindText(best, 1, testBase);
    bindText(best, 2, variant);
    bindText(best, 3, subType);
    const double maxScore = stepStatement(best) ? sqlite3_column_double(best.get(), 0) : -1.0;
    best.reset();

    Statement rows = prepareStatement(getDatabase(), hideDesktop ? compareQueryHideDesktop : compareQuery);
    bindText(rows, 1, testBase);
    bindText(rows, 2, variant);
    bindText(rows, 3, subType);
    bindText(rows, 4, nameFilter);
    return readCompareResults(rows, maxScore);
}

std::vector<CompareResult> DataGateway::getDuelResults(const std::string& api,
                                                       const std::string& deviceName) {
    InterruptibleQuery interruptible(getDatabase(), queriesInterrupted());
    Statement statement = prepareStatement(getDatabase(), duelQuery);
    bindText(statement, 1, api);
    bindText(statement, 2, deviceName);
    return readCompareResults(statement, -1.0);
}

#include "comparequeries.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "comparecheck.h"
#include "databaseexception.h"
#include "datagateway.h"

namespace {

// The compare database comes from a server: every table is named with its
// schema, so nothing in the results database, nor a temporary table, can stand in.
const char* const bestScoreQuery =
    "SELECT max(result.score) FROM CompareDatabase.result AS result JOIN CompareDatabase.device AS device "
    "ON result.device_id = device._id WHERE (result.test_base = ?) AND (result.variant = ?) AND "
    "(result.sub_type = ?) ";
const char* const bestScoreQueryHideDesktop =
    "SELECT max(result.score) FROM CompareDatabase.result AS result JOIN CompareDatabase.device AS device "
    "ON result.device_id = device._id WHERE (result.test_base = ?) AND (result.variant = ?) AND "
    "(result.sub_type = ?) AND (device.form_factor != 'desktop') ";
const char* const compareQuery =
    "SELECT device.name, device.image, result.score, result.fps, result.api,         result.test_base, "
    "result.variant, result.sub_type, result._id FROM CompareDatabase.result AS result JOIN "
    "CompareDatabase.device AS device ON result.device_id = device._id WHERE (result.test_base = ?) AND "
    "(result.variant = ?) AND (result.sub_type = ?) AND (device.name LIKE '%' || ? || '%') "
    "ORDER BY result.score DESC";
const char* const compareQueryHideDesktop =
    "SELECT device.name, device.image, result.score, result.fps, result.api,         result.test_base, "
    "result.variant, result.sub_type, result._id FROM CompareDatabase.result AS result JOIN "
    "CompareDatabase.device AS device ON result.device_id = device._id WHERE (result.test_base = ?) AND "
    "(result.variant = ?) AND (result.sub_type = ?) AND (device.name LIKE '%' || ? || '%') "
    "AND (device.form_factor != 'desktop') ORDER BY result.score DESC";
const char* const duelQuery =
    "SELECT device.name, device.image, result.score, result.fps, result.api,         result.test_base, "
    "result.variant, result.sub_type, result._id FROM CompareDatabase.result AS result JOIN "
    "CompareDatabase.device AS device ON result.device_id = device._id WHERE result.api = ? AND "
    "device.name = ?";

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

// A file: URI that opens `path` read-only; every character that could change
// the URI's meaning is percent-encoded.
std::string readOnlyUri(const std::string& path) {
    // An absolute path gets an empty authority, so that "//" in it is never a host.
    std::string uri = !path.empty() && path[0] == '/' ? "file://" : "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            uri += escaped;
        }
    }
    return uri + "?mode=ro";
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
    bindText(attach, 1, readOnlyUri(path));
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

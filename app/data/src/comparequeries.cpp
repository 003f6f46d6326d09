#include "comparequeries.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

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

// Every column the queries above read, per table.
const char* const resultColumns[] = {"_id", "device_id", "score",   "fps",
                                     "api", "test_base", "variant", "sub_type"};
const char* const deviceColumns[] = {"_id", "name", "image", "form_factor"};

template <size_t N>
bool hasColumns(sqlite3* db, const char* tableInfo, const char* const (&columns)[N]) {
    Statement statement = prepareStatement(db, tableInfo);
    std::set<std::string> names;
    while (stepStatement(statement)) {
        // Column names compare without case in SQL, so here too.
        std::string name = columnText(statement, 1);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.insert(name);
    }
    for (const char* column : columns) {
        if (names.count(column) == 0) {
            return false;
        }
    }
    return true;
}

int countRows(sqlite3* db, const char* sql) {
    Statement statement = prepareStatement(db, sql);
    stepStatement(statement);
    return sqlite3_column_int(statement.get(), 0);
}

// Views and triggers run SQL of the server's making, and so do virtual
// tables through their modules: the queries need two plain tables only.
bool isUsableCompareDatabase(sqlite3* db) {
    if (countRows(db,
                  "SELECT count(*) FROM CompareDatabase.sqlite_master WHERE type IN ('view', 'trigger')") !=
        0) {
        return false;
    }
    const int plainTables =
        countRows(db,
                  "SELECT count(*) FROM CompareDatabase.sqlite_master WHERE type = 'table' "
                  "AND lower(name) IN ('result', 'device') AND sql NOT LIKE 'CREATE VIRTUAL%'");
    return plainTables == 2 && hasColumns(db, "PRAGMA CompareDatabase.table_info('result')", resultColumns) &&
           hasColumns(db, "PRAGMA CompareDatabase.table_info('device')", deviceColumns);
}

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
    Statement attach = prepareStatement(
        db, keyed ? "ATTACH DATABASE ? AS CompareDatabase KEY ?" : "ATTACH DATABASE ? AS CompareDatabase");
    bindText(attach, 1, readOnlyUri(path));
    if (keyed) {
        bindText(attach, 2, std::string());
    }
    stepStatement(attach);
    attach.reset();

    bool usable = false;
    try {
        usable = isUsableCompareDatabase(db);
    } catch (const DatabaseException&) {
        sqlite3_exec(db, "DETACH DATABASE CompareDatabase", nullptr, nullptr, nullptr);
        throw;
    }
    if (!usable) {
        executeStatement(db, "DETACH DATABASE CompareDatabase");
        throw DatabaseException("Compare database refused: it holds views or triggers or lacks tables", 0);
    }
}

std::vector<CompareResult> DataGateway::getCompareResults(const ResultItem& item,
                                                          const std::string& nameFilter, bool hideDesktop) {
    const std::string testBase = trimUnderscores(item.getTestBase());
    const std::string variant = item.getVariantPostfix() == "_off" ? "off" : "on";
    const std::string subType = trimUnderscores(item.getResultPostfix());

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
    Statement statement = prepareStatement(getDatabase(), duelQuery);
    bindText(statement, 1, api);
    bindText(statement, 2, deviceName);
    return readCompareResults(statement, -1.0);
}

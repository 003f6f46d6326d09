/*
 * Reads the benchmark service's test list and a session's results, and turns them into console
 * text. Reads from a cursor go through forEachRow: it hands the cursor to a handle that closes it,
 * waits on HeadlessUi for the rows, and then reads cells by column name through Row. Sessions come
 * straight from DataGateway, and StartedSession picks out the new one by comparing against the ids
 * it noted when it was made. unlistedResults adds from the store what the result cursor leaves
 * out, and resultsTable lays every row out as a grid of test by variant, padded by terminal
 * display width.
 */
#include "results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "benchmarkservice.h"
#include "controlcharacters.h"
#include "cursor.h"
#include "datagateway.h"
#include "displaywidth.h"
#include "headlessui.h"

namespace {

// Reads cells of the current row by column name.
class Row {
public:
    // Holds only a reference, so a Row must not outlive its cursor.
    explicit Row(Cursor& cursor) : cursor_(cursor) {}

    std::string text(const char* name) {
        const char* data = nullptr;
        size_t length = 0;
        // The column is looked up again on every call by a linear scan of the names.
        cursor_.getString(column(name), &data, &length);
        // A null data pointer gives an empty string rather than a failure.
        return data != nullptr ? std::string(data, length) : std::string();
    }
    long long number(const char* name) { return cursor_.getLong(column(name)); }
    double real(const char* name) { return cursor_.getDouble(column(name)); }

private:
    // The first column with the name wins; -1 when no column has it.
    int column(const char* name) {
        for (int i = 0; i < cursor_.getColumnCount(); ++i) {
            if (std::string(cursor_.getColumnName(i)) == name) {
                return i;
            }
        }
        return -1;
    }

    Cursor& cursor_;
};

struct CursorCloser {
    // Closes the cursor rather than deleting it; the handle only ends its use.
    void operator()(Cursor* cursor) const {
        if (cursor != nullptr) {
            cursor->close();
        }
    }
};
using CursorHandle = std::unique_ptr<Cursor, CursorCloser>;

// Calls `read` on every row of a cursor once its rows have arrived.
template <typename Read>
void forEachRow(HeadlessUi& ui, Cursor* opened, Read read) {
    // The cursor is put in the handle first, so it is closed even when waitForRows or read throws.
    CursorHandle cursor(opened);
    ui.waitForRows(*cursor);
    Row row(*cursor);
    // moveToPosition fails past the last row, which ends the loop; a cursor with no rows calls
    // read never.
    for (int i = 0; cursor->moveToPosition(i); ++i) {
        read(row);
    }
}

// Four significant digits at most, no exponent: 45, 1.5, 1234.
std::string shortNumber(double value) {
    char text[64];
    // At 1000 and above no decimals are printed, so 1234.6 gives "1235"; below that "%.4g" gives
    // 45 → "45" and 1.5 → "1.5". fabs sends -2500 down the same branch as 2500.
    if (std::fabs(value) >= 1000) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.4g", value);
    }
    return text;
}

const char* const kIncompatible = "INCOMPATIBLE";

// "" gives "On screen", "_off" gives "Offscreen", and any other postfix is shown as it is.
std::string variantHeading(const std::string& postfix) {
    if (postfix.empty()) {
        return "On screen";
    }
    return postfix == "_off" ? "Offscreen" : postfix;
}

// The columns a text takes on the terminal as the console shows it: a
// Japanese or Chinese name takes two a character.
size_t columns(const std::string& text) {
    // Measures the text after the same control character replacement the console applies, so
    // padding matches what is printed.
    return displayWidth(qel::replaceControls(text, qel::Controls::Terminal));
}

std::string padded(const std::string& text, size_t width) {
    const size_t taken = columns(text);
    // Never truncates: text wider than the column is returned as it is and pushes the next column
    // to the right.
    return taken >= width ? text : text + std::string(width - taken, ' ');
}

}  // namespace

std::vector<ListedTest> listedTests(HeadlessUi& ui, BenchmarkService& service) {
    std::vector<ListedTest> tests;
    // One ListedTest per cursor row, in cursor order; an int column is read as a bool by being
    // non-zero.
    forEachRow(ui, service.getTestsPointer(), [&](Row& row) {
        ListedTest test;
        test.id = row.text("title");
        test.test = row.text("variantOf");
        test.variant = row.text("variantName");
        test.runnable = row.number("isEnabled") != 0;
        test.runAlone = row.number("isRunalone") != 0;
        test.incompatibility = row.text("incompatibilityText");
        tests.push_back(test);
    });
    return tests;
}

std::vector<StoredSession> storedSessions(DataGateway& store) {
    std::vector<StoredSession> sessions;
    for (const Session& session : store.getSessions()) {
        sessions.push_back(
            StoredSession{session.getId(), session.getTitle(), session.getConfigurationName(), session.isFinished()});
    }
    // Ascending id. A session stored under a clock that was set back can still sort before older
    // ones.
    std::sort(sessions.begin(), sessions.end(),
              [](const StoredSession& a, const StoredSession& b) { return a.id < b.id; });
    return sessions;
}

// Must be built before the run starts; any session stored after this counts as the new one.
StartedSession::StartedSession(DataGateway& store) : store_(store) {
    for (const StoredSession& session : storedSessions(store)) {
        before_.push_back(session.id);
    }
}

std::optional<StoredSession> StartedSession::find() const {
    for (const StoredSession& session : storedSessions(store_)) {
        // The first unknown id in ascending order is returned, so if several sessions are new, the
        // one with the lowest id wins.
        if (std::find(before_.begin(), before_.end(), session.id) == before_.end()) {
            return session;
        }
    }
    return std::nullopt;
}

std::vector<ResultRow> sessionResults(HeadlessUi& ui, BenchmarkService& service, long long sessionId) {
    std::vector<ResultRow> rows;
    forEachRow(ui, service.getResultForSessionPointer(sessionId), [&](Row& row) {
        ResultRow result;
        result.testId = row.text("testId");
        result.variantOf = row.text("variantOf");
        result.variantName = row.text("variantName");
        result.status = static_cast<int>(row.number("status"));
        result.score = row.real("primaryScore");
        result.unit = row.text("primaryUnit");
        result.fps = row.real("secondaryScore");
        // The reason is read only for status 2, the failed results.
        if (result.status == 2) {
            result.reason = row.text("minor");
        }
        rows.push_back(result);
    });
    return rows;
}

// Skips any result already named in `listed`, by its result id or its test id. A group with no
// results is counted as unreadable, and only the first result of a group is used. A test id that
// repeats adds one row only.
UnlistedResults unlistedResults(DataGateway& store, long long sessionId, const std::vector<ListedTest>& listed) {
    UnlistedResults unlisted;
    const auto isListed = [&](const std::string& id) {
        return std::any_of(listed.begin(), listed.end(), [&](const ListedTest& test) { return test.id == id; });
    };
    // One stored row per result: a group of several comes as often.
    for (const tfw::ResultGroup& group : store.getResultsForSession(sessionId)) {
        if (group.results.empty()) {
            ++unlisted.unreadable;
            continue;
        }
        const tfw::Result& result = group.results.front();
        const bool seen = std::any_of(unlisted.rows.begin(), unlisted.rows.end(),
                                      [&](const ResultRow& row) { return row.testId == result.test_id; });
        if (seen || isListed(result.result_id) || isListed(result.test_id)) {
            continue;
        }
        ResultRow row;
        row.testId = result.test_id;
        row.variantOf = result.test_id;
        const std::string offscreen = "_off";
        // The match is strict, so "nightgrid_off" gets variant "_off" and a bare "_off" does not.
        // variantOf keeps the whole test id, so "nightgrid_off" is a table row of its own, in the
        // Offscreen column.
        const bool isOffscreen = row.testId.size() > offscreen.size() &&
                                 row.testId.compare(row.testId.size() - offscreen.size(), offscreen.size(),
                                                    offscreen) == 0;
        row.variantName = isOffscreen ? offscreen : std::string();
        // Maps the store's status onto the cursor's numbering: OK to 1, CANCELLED to 3, and every
        // other status to 2.
        row.status = result.status == tfw::Result::OK ? 1 : result.status == tfw::Result::CANCELLED ? 3 : 2;
        row.score = result.score;
        row.unit = result.unit;
        row.fps = result.gfx_result.fps;
        row.reason = row.status == 2 ? result.error_string : std::string();
        row.listed = false;
        unlisted.rows.push_back(row);
    }
    return unlisted;
}

// 0 gives "", 1 gives "1 stored result could not be read", and 3 gives "3 stored results could not
// be read".
std::string unreadableLine(int unreadable) {
    if (unreadable == 0) {
        return std::string();
    }
    return std::to_string(unreadable) + (unreadable == 1 ? " stored result" : " stored results") +
           " could not be read";
}

std::string resultText(const ResultRow& row, const Translate& translate) {
    // Status 0, the ResultRow default, and any status outside 1 to 3 both give "no result".
    switch (row.status) {
        case 1: {
            std::string text = shortNumber(row.score) + " " + row.unit;
            // fps starts at -1 to mean there is none, so only a negative fps is left out; 0 prints
            // as "(0 FPS)".
            if (row.fps >= 0) {
                text += " (" + shortNumber(row.fps) + " FPS)";
            }
            return text;
        }
        case 3:
            return "CANCELLED";
        case 2:
            return row.reason.empty() ? "FAILED" : "FAILED: " + translate(row.reason);
        default:
            return "no result";
    }
}

// Rows and variant columns keep the order in which they are first met, except that on screen is
// moved first. Incompatible tests are written after the results, so INCOMPATIBLE replaces a result
// in the same cell. As an example, nightgrid on screen 45 Frames and offscreen 12 Frames give "
// Test       On screen  Offscreen" and "  Nightgrid  45 Frames  12 Frames", with trailing spaces
// trimmed.
std::vector<std::string> resultsTable(const std::vector<ResultRow>& rows,
                                      const std::vector<ListedTest>& incompatible, const Translate& translate) {
    struct TableRow {
        std::string name;
        std::map<std::string, std::string> cells;
    };
    std::vector<TableRow> table;
    std::vector<std::string> variants;
    // Returns a reference to the cell, created if it is missing; it is used at once, before the
    // next call can grow the table. A second write to the same test and variant overwrites the
    // first.
    auto cell = [&](const std::string& name, const std::string& variant) -> std::string& {
        if (std::find(variants.begin(), variants.end(), variant) == variants.end()) {
            variants.push_back(variant);
        }
        auto found = std::find_if(table.begin(), table.end(), [&](const TableRow& r) { return r.name == name; });
        if (found == table.end()) {
            table.push_back(TableRow{name, {}});
            found = table.end() - 1;
        }
        return found->cells[variant];
    };
    for (const ResultRow& row : rows) {
        // A failure's reason is in the line the test ended with.
        const std::string name = row.listed ? translate(row.variantOf) : row.variantOf;
        cell(name, row.variantName) = row.status == 2 ? "FAILED" : resultText(row, translate);
    }
    for (const ListedTest& test : incompatible) {
        // Named by translating test.test, as listed result rows translate variantOf, so both land
        // in the same row.
        cell(translate(test.test), test.variant) = kIncompatible;
    }
    // On screen before offscreen, whatever ran first.
    std::stable_sort(variants.begin(), variants.end(),
                     [](const std::string& a, const std::string& b) { return a.empty() && !b.empty(); });

    // 4 is the width of the "Test" heading; each variant column likewise starts at its heading's
    // width.
    size_t nameWidth = 4;
    std::map<std::string, size_t> widths;
    for (const std::string& variant : variants) {
        widths[variant] = columns(variantHeading(variant));
    }
    for (const TableRow& row : table) {
        nameWidth = std::max(nameWidth, columns(row.name));
        for (const auto& c : row.cells) {
            // Every variant already has a width from the loop above, so this only widens.
            widths[c.first] = std::max(widths[c.first], columns(c.second));
        }
    }
    std::vector<std::string> lines;
    std::string heading = "  " + padded("Test", nameWidth);
    for (const std::string& variant : variants) {
        heading += "  " + padded(variantHeading(variant), widths[variant]);
    }
    lines.push_back(heading);
    for (const TableRow& row : table) {
        std::string line = "  " + padded(row.name, nameWidth);
        for (const std::string& variant : variants) {
            const auto found = row.cells.find(variant);
            // A test with no result for a variant shows "-".
            line += "  " + padded(found != row.cells.end() ? found->second : "-", widths[variant]);
        }
        lines.push_back(line);
    }
    for (std::string& line : lines) {
        // Removes the padding after the last cell. On a line that is all spaces, npos + 1 wraps to
        // 0 and the line becomes empty.
        line.erase(line.find_last_not_of(' ') + 1);
    }
    return lines;
}

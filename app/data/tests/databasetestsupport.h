#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "databaseexception.h"
#include "resultgroup.h"

namespace dbtest {

// A fresh directory under the test temp dir, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "vistrel-db-XXXXXX";
        path_ = mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
        EXPECT_FALSE(path_.empty());
    }
    ~TempDir() {
        if (!path_.empty()) {
            const std::string command = "rm -rf '" + path_ + "'";
            EXPECT_EQ(0, std::system(command.c_str()));
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A connection of the tests' own that writes and reads plain files (or
// encrypted ones, once keyed), to build fixtures and look behind the gateway.
class Connection {
public:
    explicit Connection(const std::string& path) {
        sqlite3* raw = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &raw));
        db_.reset(raw, sqlite3_close);
    }

    sqlite3* get() const { return db_.get(); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        const int code = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(SQLITE_OK, code) << sql << ": " << (message != nullptr ? message : "");
        sqlite3_free(message);
    }

    // Every row of the query, its columns as texts ("NULL" for NULL) joined by "|".
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> result;
        sqlite3_stmt* raw = nullptr;
        const int code = sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
        std::shared_ptr<sqlite3_stmt> statement(raw, sqlite3_finalize);
        EXPECT_EQ(SQLITE_OK, code) << sql << ": " << sqlite3_errmsg(db_.get());
        if (code != SQLITE_OK) {
            return result;
        }
        while (sqlite3_step(raw) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(raw); ++column) {
                const unsigned char* text = sqlite3_column_text(raw, column);
                row += (column > 0 ? "|" : "") +
                       (text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
            }
            result.push_back(row);
        }
        return result;
    }

    std::string value(const std::string& sql) {
        const std::vector<std::string> all = rows(sql);
        return all.empty() ? std::string("no row") : all.front();
    }

    // Binds the text, so that JSON with quotes needs no escaping.
    void insertResult(const std::string& resultId, int64_t sessionId, double score, const std::string& raw) {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db_.get(), "INSERT INTO Results VALUES (?, ?, ?, ?)", -1,
                                                &statement, nullptr));
        sqlite3_bind_text(statement, 1, resultId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, sessionId);
        sqlite3_bind_double(statement, 3, score);
        sqlite3_bind_text(statement, 4, raw.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(SQLITE_DONE, sqlite3_step(statement));
        sqlite3_finalize(statement);
    }

private:
    std::shared_ptr<sqlite3> db_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Any kind of file, a dangling link included.
inline bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline tfw::Result makeResult(const std::string& resultId, double score) {
    tfw::Result result;
    result.test_id = "gl_" + resultId;
    result.result_id = resultId;
    result.status = tfw::Result::OK;
    result.score = score;
    result.unit = "Frames";
    return result;
}

inline tfw::ResultGroup makeGroup(const std::vector<tfw::Result>& results) {
    tfw::ResultGroup group;
    for (const tfw::Result& result : results) {
        group.addResult(result);
    }
    group.configuration = "cfg";
    return group;
}

inline std::string jsonOf(const tfw::Serializable& value) {
    return value.toJson().toString(true);
}

// Runs the call and gives the DatabaseException code it threw, or -1 for none.
template <typename F>
int codeOf(F call) {
    try {
        call();
    } catch (const DatabaseException& e) {
        return e.code();
    }
    return -1;
}

// A 32-byte key of the tests' own; raw keys cost no key derivation.
inline std::string testKey(char seed = 'k') {
    std::string key(32, '\0');
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<char>(seed + 7 * i);
    }
    return key;
}

}  // namespace dbtest

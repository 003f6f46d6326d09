#include "unreadabledatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "databaseexception.h"
#include "databasekey.h"
#include "error.h"
#include "filesync.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The first "results-unreadable-<time>[-n]" for which no kept file exists.
std::string freeBaseName(const std::string& directory) {
    const std::string stem = directory + "/results-unreadable-" + localTimeText();
    std::string base = stem;
    for (int n = 2; exists(base + ".sqlite") || exists(base + ".sqlite-journal") || exists(base + ".key");
         ++n) {
        base = stem + "-" + std::to_string(n);
    }
    return base;
}

void moveIfPresent(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
        throw qel::SystemError(errno, "rename " + from);
    }
}

}  // namespace

bool isUnreadableDatabase(const DatabaseException& error) {
    return error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB;
}

std::string setAsideUnreadableDatabase(const std::string& directory) {
    const std::string results = directory + "/results.sqlite";
    const std::string base = freeBaseName(directory);
    // The database first: should the process end between the moves, the old
    // key stays in use beside a new database, and never is a new key made
    // beside the old one. The journal travels with its database, so that
    // the kept file rolls back as the original would have.
    moveIfPresent(results, base + ".sqlite");
    moveIfPresent(results + "-journal", base + ".sqlite-journal");
    moveIfPresent(directory + "/" + databaseKeyFileName, base + ".key");
    syncDirectory(directory);
    return base + ".sqlite";
}

// sqlite3_key is declared only for builds with encryption.
#define SQLITE_HAS_CODEC 1

#include "communitydatagateway.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "databaseexception.h"
#include "databasekey.h"
#include "error.h"
#include "filesync.h"
#include "require.h"
#include "sqlitestatement.h"

namespace {

// The settings every results file is written with, pinned so that a later
// SQLCipher with other defaults still reads the files. Statements that an
// older SQLCipher does not know are no-ops there; its fixed values match.
const char* const mainCipherSettings[] = {
    "PRAGMA main.cipher_page_size = 1024",
    "PRAGMA main.kdf_iter = 64000",
    "PRAGMA main.cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA main.cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
    "PRAGMA main.cipher_use_hmac = ON",
};
const char* const encryptedCipherSettings[] = {
    "PRAGMA encrypted.cipher_page_size = 1024",
    "PRAGMA encrypted.kdf_iter = 64000",
    "PRAGMA encrypted.cipher_hmac_algorithm = HMAC_SHA1",
    "PRAGMA encrypted.cipher_kdf_algorithm = PBKDF2_HMAC_SHA1",
    "PRAGMA encrypted.cipher_use_hmac = ON",
};

template <size_t N>
void pinCipherSettings(sqlite3* db, const char* const (&settings)[N]) {
    for (const char* setting : settings) {
        executeStatement(db, setting);
    }
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void exportEncrypted(const std::string& path, const std::string& temporary, const std::string& key) {
    sqlite3* raw = nullptr;
    // Attached files take the connection's flags: CREATE lets the copy be made.
    const int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::shared_ptr<sqlite3> connection(raw, sqlite3_close);
    checkSqliteResult(code);
    sqlite3_busy_timeout(raw, DataGateway::defaultBusyTimeoutMs);

    // Path and key are bound: neither ever appears in statement text.
    Statement attach = prepareStatement(raw, "ATTACH DATABASE ? AS encrypted KEY ?");
    bindText(attach, 1, temporary);
    bindText(attach, 2, rawKeyText(key));
    stepStatement(attach);
    attach.reset();

    pinCipherSettings(raw, encryptedCipherSettings);
    executeStatement(raw, "SELECT sqlcipher_export('encrypted')");
    executeStatement(raw, "DETACH DATABASE encrypted");
}

// The installation's key. None is made beside an encrypted database: a new
// key could never open it.
std::string installationKey(const std::string& directory, const std::string& path) {
    if (!hasDatabaseKey(directory) && access(path.c_str(), F_OK) == 0 && !isPlainDatabase(path)) {
        throw DatabaseException("The results database has no key file", SQLITE_NOTADB);
    }
    return loadDatabaseKey(directory);
}

}  // namespace

CommunityDataGateway::CommunityDataGateway() = default;

CommunityDataGateway::CommunityDataGateway(const std::string& key) : key(key) {
    QEL_REQUIRE(key.size() == databaseKeySize);
}

CommunityDataGateway::~CommunityDataGateway() = default;

void CommunityDataGateway::open(const std::string& directory) {
    openOrSetAside(directory, [this, &directory] { openEncrypted(directory); });
}

void CommunityDataGateway::openEncrypted(const std::string& directory) {
    const std::string path = directory + "/results.sqlite";
    const std::string databaseKey = key.empty() ? installationKey(directory, path) : key;
    if (isPlainDatabase(path)) {
        encryptDatabase(path, directory + "/encrypted.sqlite", databaseKey);
    }
    openDatabase(path);
    const std::string keyText = rawKeyText(databaseKey);
    checkSqliteResult(sqlite3_key(getDatabase(), keyText.data(), static_cast<int>(keyText.size())));
    pinCipherSettings(getDatabase(), mainCipherSettings);
    initializeSchema();
}

void CommunityDataGateway::attachCompareDatabase(const std::string& path) {
    attachCompareFile(path, true);
}

bool isPlainDatabase(const std::string& path) {
    // Opened without blocking and judged by fstat: SQLite would wait for
    // ever on a FIFO in place of the database.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return false;
        }
        throw qel::SystemError(errno, "open " + path);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int statError = errno;
        ::close(fd);
        throw qel::SystemError(statError, "fstat " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw DatabaseException("The results database is not a regular file: " + path, SQLITE_NOTADB);
    }
    // A short file counts as plain exactly when its bytes start "SQLite".
    char header[6] = {'S', 'Q', 'L', 'i', 't', 'e'};
    size_t filled = 0;
    int readError = 0;
    while (filled < sizeof(header)) {
        const ssize_t count = ::read(fd, header + filled, sizeof(header) - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            readError = errno;
        }
        if (count <= 0) {
            break;
        }
        filled += static_cast<size_t>(count);
    }
    ::close(fd);
    if (readError != 0) {
        throw qel::SystemError(readError, "read " + path);
    }
    return std::memcmp(header, "SQLite", sizeof(header)) == 0;
}

void encryptDatabase(const std::string& path, const std::string& temporary, const std::string& key) {
    // Left by an interrupted conversion; its journal would be rolled into the new copy.
    removeFile(temporary);
    removeFile(temporary + "-journal");
    try {
        exportEncrypted(path, temporary, key);
        syncFile(temporary);
        // One rename replaces the plain file: at every moment one complete copy has its name.
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            throw qel::SystemError(errno, "rename " + temporary);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        ::unlink((temporary + "-journal").c_str());
        throw;
    }
    syncDirectory(directoryOf(path));
}

// A results database the program cannot read is kept aside whole and a fresh
// one made, so that nobody is locked out and nothing is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>

#include "communitydatagateway.h"
#include "databaseexception.h"
#include "databasekey.h"
#include "databasetestsupport.h"
#include "instancelock.h"
#include "savepoint.h"

using dbtest::exists;
using dbtest::makeGroup;
using dbtest::makeResult;
using dbtest::readFile;
using dbtest::TempDir;
using dbtest::writeFile;

namespace {

// Builds a finished session with the given id and configuration name "cfg". The same id keys the
// session row and its results, which is why the fresh-store check later reads back session 7 by
// that id.
Session makeSession(int64_t id) {
    Session session;
    session.setId(id);
    session.setFinished(true);
    session.setConfigurationName("cfg");
    return session;
}

// The program's own files: a database of about 60 KB and its key file.
void buildStore(const std::string& directory) {
    // Opening the folder makes the database and its key file. The gateway goes out of scope when
    // the function returns, before the caller damages anything.
    CommunityDataGateway gateway;
    gateway.open(directory);
    // The 40 sessions and their 80 results are written inside one savepoint, and release() ends it
    // after the loop.
    Savepoint savepoint(gateway.getDatabase());
    for (int64_t id = 1; id <= 40; ++id) {
        gateway.storeSession(makeSession(id));
        gateway.storeResults(makeSession(id), makeGroup({makeResult("a", 1.0 * id), makeResult("b", 2.0)}));
    }
    savepoint.release();
}

// XOR with the non-zero 0x5a always changes the byte, so the file really differs afterwards. A
// failed ASSERT returns from this void function before the file is written back.
void flipByte(const std::string& path, size_t offset) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5a);
    writeFile(path, bytes);
}

// One kind of damage. The name becomes the test name, and apply changes files in the temporary
// folder before the gateway opens it.
struct Damage {
    const char* name;
    std::function<void(const TempDir&)> apply;
    // Found while opening (the key, the schema, the file's size); a damaged
    // page elsewhere only by the full check after start-up.
    bool foundAtOpen;
};

const std::string kResults = "results.sqlite";

// Eight cases: two truncations far below the store's size, two flipped bytes the open does not
// notice, a file of filler bytes that is no database, and three ways the key file can go wrong:
// removed, replaced by another key, or 31 bytes long.
const Damage kDamages[] = {
    {"truncated to 5 KB", [](const TempDir& dir) { ASSERT_EQ(0, truncate(dir.file(kResults).c_str(), 5120)); },
     true},
    {"truncated to 10 KB",
     [](const TempDir& dir) { ASSERT_EQ(0, truncate(dir.file(kResults).c_str(), 10240)); }, true},
    {"byte flipped in the last page",
     [](const TempDir& dir) { flipByte(dir.file(kResults), readFile(dir.file(kResults)).size() - 100); }, false},
    {"byte flipped in the fourth page", [](const TempDir& dir) { flipByte(dir.file(kResults), 3 * 1024 + 500); },
     false},
    {"not a database", [](const TempDir& dir) { writeFile(dir.file(kResults), std::string(8192, '\x17')); },
     true},
    {"key file missing", [](const TempDir& dir) { ASSERT_EQ(0, unlink(dir.file(databaseKeyFileName).c_str())); },
     true},
    {"another key", [](const TempDir& dir) { writeFile(dir.file(databaseKeyFileName), dbtest::testKey('z')); },
     true},
    {"key file of the wrong size",
     [](const TempDir& dir) { writeFile(dir.file(databaseKeyFileName), std::string(31, 'k')); }, true},
};

class UnreadableDatabaseTest : public ::testing::TestWithParam<Damage> {};

TEST_P(UnreadableDatabaseTest, IsKeptAsideWholeAndAFreshStoreWorks) {
    TempDir dir;
    buildStore(dir.path());
    GetParam().apply(dir);
    // The damaged bytes and the old key are read before any gateway runs, so what the gateway
    // keeps aside can be compared with what it found.
    const std::string damaged = readFile(dir.file(kResults));
    const bool hadKey = exists(dir.file(databaseKeyFileName));
    const std::string oldKey = readFile(dir.file(databaseKeyFileName));

    // The folder lock is taken first, because without it the gateway neither moves nor makes files
    // (see the owner test below).
    InstanceLock lock(dir.path());
    ASSERT_TRUE(lock.isHeld());
    CommunityDataGateway gateway;
    gateway.open(dir.path());
    // Cases marked foundAtOpen must be kept aside by open itself. The others must come through
    // open untouched and be caught only by checkDatabase, which here keeps the file instead of
    // failing.
    EXPECT_EQ(GetParam().foundAtOpen, !gateway.keptUnreadableFile().empty());
    if (gateway.keptUnreadableFile().empty()) {
        gateway.checkDatabase();
    }
    const std::string kept = gateway.keptUnreadableFile();
    // The kept name is the folder path, "results-unreadable-", eight digits, a dash, six digits,
    // then ".sqlite".
    ASSERT_TRUE(std::regex_match(kept, std::regex(dir.path() + "/results-unreadable-[0-9]{8}-[0-9]{6}\\.sqlite")))
        << kept;

    // Kept byte for byte, with the key it had.
    EXPECT_EQ(damaged, readFile(kept));
    // Dropping the last 7 characters removes ".sqlite", so ".../results-unreadable-X.sqlite" gives
    // ".../results-unreadable-X.key".
    const std::string keptKey = kept.substr(0, kept.size() - 7) + ".key";
    // A key is kept beside the file only if one existed, which the "key file missing" case lacks.
    EXPECT_EQ(hadKey, exists(keptKey));
    if (hadKey) {
        EXPECT_EQ(oldKey, readFile(keptKey));
    }

    // The fresh store works and has a key of its own.
    EXPECT_TRUE(gateway.getSessions().empty());
    gateway.storeSession(makeSession(7));
    gateway.storeResults(makeSession(7), makeGroup({makeResult("a", 3.0)}));
    // The fresh key must differ from the old one and have the standard size, even after the
    // 31-byte case.
    EXPECT_NE(oldKey, readFile(dir.file(databaseKeyFileName)));
    EXPECT_EQ(databaseKeySize, readFile(dir.file(databaseKeyFileName)).size());

    // The next start finds nothing to keep aside.
    CommunityDataGateway next;
    // A second gateway, opened without the lock, passes the full check and keeps nothing. Its one
    // session and one result group are those written to the fresh store.
    next.open(dir.path());
    next.checkDatabase();
    EXPECT_TRUE(next.keptUnreadableFile().empty());
    ASSERT_EQ(1u, next.getSessions().size());
    EXPECT_EQ(1u, next.getResultsForSession(7).size());
}

INSTANTIATE_TEST_SUITE_P(Damages, UnreadableDatabaseTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so "truncated to 5 KB" becomes "truncated_to_5_KB". The cast
                             // avoids passing a negative char to isalnum.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// Without the InstanceLock the damage is only reported. Page damage makes checkDatabase fail with
// SQLITE_CORRUPT, and a missing key makes open fail with SQLITE_NOTADB. Neither moves the file or
// writes a new key.
TEST(UnreadableDatabaseOwnerTest, WithoutTheFolderLockNothingIsMovedOrMade) {
    TempDir dir;
    buildStore(dir.path());
    flipByte(dir.file(kResults), 3 * 1024 + 500);
    const std::string damaged = readFile(dir.file(kResults));
    {
        // The inner scope ends this gateway before the file is compared and the key is unlinked.
        CommunityDataGateway gateway;
        gateway.open(dir.path());
        EXPECT_EQ(SQLITE_CORRUPT, dbtest::codeOf([&] { gateway.checkDatabase(); }));
        EXPECT_TRUE(gateway.keptUnreadableFile().empty());
    }
    EXPECT_EQ(damaged, readFile(dir.file(kResults)));

    // No key is made beside an encrypted database that lost its own.
    ASSERT_EQ(0, unlink(dir.file(databaseKeyFileName).c_str()));
    CommunityDataGateway gateway;
    EXPECT_EQ(SQLITE_NOTADB, dbtest::codeOf([&] { gateway.open(dir.path()); }));
    EXPECT_FALSE(exists(dir.file(databaseKeyFileName)));
    EXPECT_EQ(damaged, readFile(dir.file(kResults)));
}

// Each of three rounds writes a non-database file starting "round N" and opens it with the lock
// held. If a later round's kept name overwrote an earlier one, the first kept file would no longer
// start with "round 0" (7 characters).
TEST(UnreadableDatabaseOwnerTest, KeptNamesNeverReplaceEarlierOnes) {
    TempDir dir;
    InstanceLock lock(dir.path());
    std::string first;
    for (int round = 0; round < 3; ++round) {
        writeFile(dir.file(kResults), "round " + std::to_string(round) + std::string(8192, '\x17'));
        CommunityDataGateway gateway(dbtest::testKey());
        gateway.open(dir.path());
        const std::string kept = gateway.keptUnreadableFile();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ("round " + std::to_string(round), readFile(kept).substr(0, 7));
        if (round == 0) {
            first = kept;
        }
    }
    EXPECT_EQ("round 0", readFile(first).substr(0, 7));
}

}  // namespace

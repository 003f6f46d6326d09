#include "replo.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using replotest::TempDir;

namespace {

const char kWarnLine[] = "[WARN ]: targetUri must be absolute directory path\n";

struct Created {
    std::unique_ptr<replo::Replo> sync;
    std::string output;
};

Created create(const std::string& source, const std::string& target) {
    testing::internal::CaptureStdout();
    Created created;
    created.sync.reset(replo::ReploFactory::createSync(source, target));
    created.output = testing::internal::GetCapturedStdout();
    return created;
}

struct SourceCase {
    const char* uri;
    bool accepted;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.uri;
}

class CreateSyncSource : public testing::TestWithParam<SourceCase> {};

TEST_P(CreateSyncSource, AcceptsOnlyHttp) {
    TempDir dir;
    const Created created = create(GetParam().uri, dir.uri());
    EXPECT_EQ(created.sync != nullptr, GetParam().accepted);
    // A source of another scheme is turned away without a word.
    EXPECT_EQ(created.output, "");
}

INSTANTIATE_TEST_SUITE_P(Schemes, CreateSyncSource,
                         testing::Values(SourceCase{"http://127.0.0.1:8080/pub/index.json", true},
                                         SourceCase{"HTTP://127.0.0.1/pub/index.json.gz", true},
                                         SourceCase{"http://user:secret@127.0.0.1/index.json", true},
                                         SourceCase{"https://127.0.0.1/pub/index.json", false},
                                         SourceCase{"ftp://127.0.0.1/pub/index.json", false},
                                         SourceCase{"file:///pub/index.json", false},
                                         SourceCase{"/pub/index.json", false}));

TEST(CreateSync, TargetDirectoryPathsAreAcceptedWithOrWithoutTheDirectoryExisting) {
    TempDir dir;
    const std::string source = "http://127.0.0.1/index.json";
    struct {
        std::string target;
        bool accepted;
    } cases[] = {
        {dir.uri(), true},
        {"file://" + dir.path(), true},
        {"file://" + (dir / "not/there/"), true},
        {"file://localhost" + dir.path() + "/", true},
        {"file://" + (dir / "not/there"), false},
        {"file:relative/dir/", false},
        {"file://", false},
        {"file://elsewhere" + dir.path() + "/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const Created created = create(source, c.target);
        EXPECT_EQ(created.sync != nullptr, c.accepted);
        EXPECT_EQ(created.output, c.accepted ? "" : kWarnLine);
    }
}

TEST(CreateSync, TextsThatAreNotUrisThrow) {
    TempDir dir;
    EXPECT_THROW(replo::ReploFactory::createSync("http://127.0.0.1:80x/index.json", dir.uri()),
                 std::exception);
    EXPECT_THROW(replo::ReploFactory::createSync("http://[::1/index.json", dir.uri()), std::exception);
    EXPECT_THROW(replo::ReploFactory::createSync("http://127.0.0.1/index.json", "file://[::1/x/"),
                 std::exception);
}

TEST(CreateSync, FreshObjectHasNoProgressAndIsNotCancelled) {
    TempDir dir;
    std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync("http://127.0.0.1/i.json", dir.uri()));
    ASSERT_TRUE(sync);
    const replo::SyncProgress p = sync->getProgress();
    EXPECT_EQ(p.totalBytes, 0);
    EXPECT_EQ(p.doneBytes, 0);
    EXPECT_EQ(p.totalTransferBytes, 0);
    EXPECT_EQ(p.doneTransferBytes, 0);
    EXPECT_EQ(p.fileBytes, 0);
    EXPECT_EQ(p.fileDoneBytes, 0);
    EXPECT_EQ(p.fileCount, 0);
    EXPECT_EQ(p.fileIndex, 0);
    EXPECT_EQ(p.fraction, 0.0f);
    EXPECT_EQ(p.fileFraction, 0.0f);
    EXPECT_EQ(p.currentFile, "");

    EXPECT_FALSE(sync->isCancelled());
    sync->cancel();
    EXPECT_TRUE(sync->isCancelled());
    sync->cancel();
    EXPECT_TRUE(sync->isCancelled());
}

}  // namespace

/*
 * Helpers shared by the sync tests. buildMirrorTree turns a list of entries into the index and
 * stream file that a server offers, and readTree and readFile read a target back so the tests can
 * compare it with what was served. noise makes reproducible test data. checkedSync yields a sync
 * object that is connected and checked. syncCancelledWhileHeld runs a sync that a held server
 * response stalls and cancels it from the test thread.
 */
#include "mirrortree.h"

#include "httpfixture.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace replotest {

MirrorTree buildMirrorTree(const std::vector<TreeEntry>& entries, bool withStream) {
    MirrorTree tree;
    std::vector<std::string> json;
    for (const TreeEntry& entry : entries) {
        // The offset is taken before appending, so it is where the entry's data start: entries of
        // 3 and 5 bytes get offsets 0 and 3.
        tree.offsets.push_back(tree.stream.size());
        std::string extra = entry.extra;
        // A compressed entry stores its gzip in the stream, and zsize, the gzip length, goes
        // before any extra members. The entry's JSON is still built from the uncompressed content.
        if (entry.compressed) {
            const std::string packed = HttpFixture::gzip(entry.content);
            tree.stream += packed;
            extra = "\"zsize\":" + std::to_string(packed.size()) + (extra.empty() ? "" : "," + extra);
        } else {
            tree.stream += entry.content;
        }
        json.push_back(entryJson(entry.path, entry.content, extra));
    }
    tree.index = indexJson(json, withStream ? "\"stream\":\"stream.bin\"" : "");
    return tree;
}

namespace {

// Depth first, with paths relative to root joined by '/'. lstat means symbolic links are neither
// followed nor listed, anything lstat cannot see is skipped, and only regular files are read.
void collect(const std::string& root, const std::string& relative,
             std::vector<std::pair<std::string, std::string>>& files) {
    const std::string directory = relative.empty() ? root : root + "/" + relative;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
        throw std::runtime_error("cannot list " + directory);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat st;
        if (::lstat((root + "/" + path).c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            collect(root, path, files);
        } else if (S_ISREG(st.st_mode)) {
            files.emplace_back(path, readFile(root + "/" + path));
        }
    }
    ::closedir(dir);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> readTree(const std::string& root) {
    std::vector<std::pair<std::string, std::string>> files;
    collect(root, "", files);
    // readdir order is unspecified; sorting by path makes two trees comparable with ==.
    std::sort(files.begin(), files.end());
    return files;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string noise(std::size_t size, unsigned seed) {
    std::string data(size, '\0');
    // A seeded linear congruential sequence whose top byte gives each output byte, so equal size
    // and seed give equal bytes; seed 0 starts from state 1.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : data) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return data;
}

std::unique_ptr<replo::Replo> checkedSync(const std::string& indexUrl, const std::string& targetUri) {
    // EXPECT rather than ASSERT, since a fatal assertion cannot return a value. A failed creation
    // still returns the null pointer, and the caller sees it.
    std::unique_ptr<replo::Replo> sync(replo::ReploFactory::createSync(indexUrl, targetUri));
    EXPECT_TRUE(sync);
    if (sync) {
        const replo::SyncInfo info = sync->connect();
        EXPECT_EQ(info.code, 0) << info.message;
        sync->check();
    }
    return sync;
}

ServedFile failing(int status, const std::string& reason) {
    ServedFile file;
    file.status = status;
    file.reason = reason;
    file.body = "<html>no</html>";
    file.contentType = "text/html";
    return file;
}

CancelledRun syncCancelledWhileHeld(replo::Replo& sync, HttpFixture& server, const std::string& heldFile) {
    CancelledRun run;
    // The worker alone writes run.result; the test thread reads it only after join.
    std::thread worker([&] { run.result = sync.sync(); });
    // When nothing is held, the polling below is skipped and the cancel comes at once.
    run.held = server.waitUntilHeld();
    // The first block of the held file arrives before the server stalls.
    for (int i = 0; run.held && i < 2000 && (run.progress.currentFile != heldFile || run.progress.fileDoneBytes == 0);
         ++i) {
        // Polls every 5 ms, up to 2000 times (about 10 s), until progress names the held file with
        // some bytes written.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        run.progress = sync.getProgress();
    }
    // The cancel comes from this thread while the worker is still inside sync(); join waits for
    // sync to return.
    sync.cancel();
    worker.join();
    return run;
}

// Exact match on the target as logged, still percent-encoded.
std::vector<LoggedRequest> requestsFor(const HttpFixture& server, const std::string& uri) {
    std::vector<LoggedRequest> found;
    for (const LoggedRequest& request : server.requests()) {
        if (request.uri == uri) {
            found.push_back(request);
        }
    }
    return found;
}

}  // namespace replotest

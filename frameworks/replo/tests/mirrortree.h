#pragma once

#include "httpfixture.h"
#include "replo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace replotest {

// One file of a served tree.
struct TreeEntry {
    TreeEntry(std::string path, std::string content, bool compressed = false, std::string extra = "")
        : path(std::move(path)),
          content(std::move(content)),
          compressed(compressed),
          extra(std::move(extra)) {}

    std::string path;
    std::string content;
    // Its data in the stream file are gzip-compressed.
    bool compressed;
    // Extra members of its index entry (JSON text without braces).
    std::string extra;
};

// The index and stream file a server offers for a tree.
struct MirrorTree {
    std::string index;
    // Every entry's data back to back, in index order.
    std::string stream;
    // Offset of each entry's data in the stream file.
    std::vector<std::size_t> offsets;
};

// withStream: the index names "stream.bin"; otherwise entries are fetched
// one by one below "content/".
MirrorTree buildMirrorTree(const std::vector<TreeEntry>& entries, bool withStream);

// Path and content of every regular file below root, sorted by path.
std::vector<std::pair<std::string, std::string>> readTree(const std::string& root);

// Reads a whole file; throws when it cannot be read.
std::string readFile(const std::string& path);

// Deterministic bytes that hardly compress.
std::string noise(std::size_t size, unsigned seed);

// An object connected to the index at indexUrl and checked against the
// target; connect must succeed.
std::unique_ptr<replo::Replo> checkedSync(const std::string& indexUrl, const std::string& targetUri);

// What a run cancelled from another thread left: whether the server held the
// transfer, the run's result, and the progress seen just before the cancel.
struct CancelledRun {
    bool held = false;
    replo::SyncResult result;
    replo::SyncProgress progress;
};

// Runs sync on another thread and cancels it once the server holds a
// response and the first bytes of the held file, `heldFile` (its local
// path), have been written. The server may reach its hold while the client
// is still writing the files before it: progress on those is not enough.
CancelledRun syncCancelledWhileHeld(replo::Replo& sync, HttpFixture& server, const std::string& heldFile);

// An HTML error page answered with status and reason.
ServedFile failing(int status, const std::string& reason);

// The logged requests whose target is uri.
std::vector<LoggedRequest> requestsFor(const HttpFixture& server, const std::string& uri);

}  // namespace replotest

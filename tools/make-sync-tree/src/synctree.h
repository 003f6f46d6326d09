#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A folder that the synchronisation library mirrors: OUT/index.json lists
// every file with its MD5 and size, and each file lies below OUT/content/
// (the index's default base), fetched one by one.
class SyncTreeWriter {
public:
    explicit SyncTreeWriter(const std::string& outDir);

    // Writes the bytes to content/<path>, creating directories.
    void add(const std::string& path, const std::string& bytes);
    // Lists a file that something else wrote at contentPath(path).
    void addWritten(const std::string& path);
    std::string contentPath(const std::string& path) const;
    // Written last, through a temporary file, so that a server never hands
    // out an index whose files are not all there.
    void writeIndex() const;

private:
    struct Entry {
        std::string path;
        std::string md5;
        std::int64_t size;
    };

    std::string outDir_;
    std::vector<Entry> entries_;
};

struct SyncTreeSummary {
    int files = 0;
    int devices = 0;
    int results = 0;
};

// The whole tree: the localization files, the compare database
// "compare/top-results.sqlite" and a picture per device below "image/device".
SyncTreeSummary buildSyncTree(const std::string& outDir, int deviceCount);

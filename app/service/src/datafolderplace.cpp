#include "datafolderplace.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "benchmarkexception.h"
#include "errorkeys.h"

namespace {

namespace fs = std::filesystem;

// The folder as the file system reaches it. A part that cannot be resolved
// (a link loop, a folder that cannot be searched) leaves the path as written:
// making or opening the folder then fails with its own message.
fs::path resolved(const std::string& folder) {
    std::error_code error;
    fs::path path = fs::absolute(folder, error);
    if (error) {
        path = folder;
    }
    fs::path real = fs::weakly_canonical(path, error);
    path = error ? path.lexically_normal() : real;
    // "a/b/" names the folder "a/b".
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// Whether `inner` is `outer` or lies below it, compared part by part.
bool within(const fs::path& inner, const fs::path& outer) {
    const auto parts = [](const fs::path& path) {
        return static_cast<size_t>(std::distance(path.begin(), path.end()));
    };
    return parts(inner) >= parts(outer) && std::equal(outer.begin(), outer.end(), inner.begin());
}

}  // namespace

void refuseDataFolderInSyncFolder(const std::string& dataFolder, const std::string& syncFolder) {
    const fs::path data = resolved(dataFolder);
    const fs::path sync = resolved(syncFolder);
    if (!within(data, sync)) {
        return;
    }
    throw FatalBenchmarkException(ErrorKeys::DataFolderInSyncFolder,
                                  "the data folder " + dataFolder + (data == sync ? " is" : " lies in") +
                                      " the synchronized folder " + syncFolder);
}

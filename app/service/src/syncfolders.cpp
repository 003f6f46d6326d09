#include "syncfolders.h"

#include <Poco/File.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "error.h"
#include "log.h"

namespace {

enum class Links { KeepToFolder, Remove };

bool isFolderThroughLink(const std::string& path) {
    struct stat target;
    return ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

// Only the entry at path is removed: unlink never follows a link, and a real
// folder is never removed, whatever it holds.
void makeOwnFolder(const std::string& path, Links links) {
    struct stat own;
    if (::lstat(path.c_str(), &own) == 0 && !S_ISDIR(own.st_mode) &&
        !(links == Links::KeepToFolder && S_ISLNK(own.st_mode) && isFolderThroughLink(path))) {
        qel::log::write(qel::log::eInfo, "removing what stands in the way of: " + path);
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            throw qel::SystemError(errno, path);
        }
    }
    Poco::File(path).createDirectory();
}

}  // namespace

void makeSyncFolders(const std::string& syncFolder) {
    // "a/b/" names the folder "a/b", and lstat would follow a link there.
    std::string sync = syncFolder;
    while (sync.size() > 1 && sync.back() == '/') {
        sync.pop_back();
    }
    const std::string::size_type slash = sync.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        Poco::File(sync.substr(0, slash)).createDirectories();
    }
    makeOwnFolder(sync, Links::KeepToFolder);
    makeOwnFolder(sync + "/localization", Links::Remove);
}

/*
 * Finds the per-user data or cache folder by the XDG base directory rules. For the home folder it
 * tries the environment first and then the account database.
 */
#include "standardlocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when no limit is known; a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry;
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found null when the uid has no entry. Then, as on error, home is
    // empty and the base starts at the root.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return std::string();
}

}  // namespace

std::string writableLocation(StandardLocation location) {
    const bool data = location == StandardLocation::Data;
    const char* value = std::getenv(data ? "XDG_DATA_HOME" : "XDG_CACHE_HOME");
    std::string base =
        value != nullptr && value[0] == '/' ? value : homeFolder() + (data ? "/.local/share" : "/.cache");
    // Trailing slashes are trimmed, so "/data/" and "/data" give the same folder.
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Brasmel Ltd/Vistrel GL";
}

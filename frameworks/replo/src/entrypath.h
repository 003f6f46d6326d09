#pragma once

#include <cstddef>
#include <string>

namespace replo {
namespace detail {

// The path an entry's "path" names below the target directory: its
// components joined by "/", with empty and "." components dropped. False
// for a path the target must not take: one holding a NUL or a ".."
// component, or one that names the target itself.
bool entryPath(const std::string& path, std::string& normalized);

// Whether the file at targetText + path (a normalized entry path) can be
// named on the local file system: the whole path below PATH_MAX and every
// component within NAME_MAX, the file name also with suffix more characters
// (those of its partial file's name).
bool fitsFileSystem(const std::string& targetText, const std::string& path, std::size_t suffix);

// The first component of a normalized entry path: its top directory, or
// its file name when it lies directly in the target.
std::string firstLevelName(const std::string& path);

// Exactly 32 hexadecimal digits.
bool isMd5Text(const std::string& text);

}  // namespace detail
}  // namespace replo

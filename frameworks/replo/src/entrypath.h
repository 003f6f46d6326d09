#pragma once

#include <Poco/Path.h>

#include <string>
#include <vector>

namespace replo {
namespace detail {

// The components an entry's "path" names below the target directory; empty
// and "." components are dropped. False for a path the target must not take:
// one holding a NUL or a ".." component, or one that names the target itself.
bool entryComponents(const std::string& path, std::vector<std::string>& components);

// target (a directory path) followed by components; there is at least one.
Poco::Path localPathFor(const Poco::Path& target, const std::vector<std::string>& components);

// The first component of localPath below target, or its file name when it lies
// directly in target.
std::string firstLevelName(const Poco::Path& localPath, const Poco::Path& target);

// Exactly 32 hexadecimal digits.
bool isMd5Text(const std::string& text);

}  // namespace detail
}  // namespace replo

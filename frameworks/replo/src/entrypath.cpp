#include "entrypath.h"

#include <algorithm>
#include <cctype>

namespace replo {
namespace detail {

bool entryComponents(const std::string& path, std::vector<std::string>& components) {
    components.clear();
    if (path.find('\0') != std::string::npos) {
        return false;
    }
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string component = path.substr(start, end - start);
        if (component == "..") {
            components.clear();
            return false;
        }
        if (!component.empty() && component != ".") {
            components.push_back(std::move(component));
        }
        start = end + 1;
    }
    return !components.empty();
}

Poco::Path localPathFor(const Poco::Path& target, const std::vector<std::string>& components) {
    // Built component by component: parsing the text would give "~" and
    // similar names a meaning they do not have here.
    Poco::Path path(target);
    path.makeDirectory();
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        path.pushDirectory(components[i]);
    }
    path.setFileName(components.back());
    return path;
}

std::string firstLevelName(const Poco::Path& localPath, const Poco::Path& target) {
    // Path's operator[] gives the file name at index depth().
    return localPath[target.depth()];
}

bool isMd5Text(const std::string& text) {
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace detail
}  // namespace replo

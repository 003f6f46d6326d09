/*
 * Parses option text into checked values and turns any refusal into a sentence that names the
 * option.
 */
#include "optionreader.h"

#include <filesystem>
#include <system_error>

#include "stringutils.h"

namespace qel {

bool readWholeNumber(const std::string& name, const std::string& text, int64_t min, int64_t max,
                     int64_t& value, std::string& problem) {
    // atoi64 alone would take leading blanks and a sign.
    bool ok = !text.empty() && text[0] >= '0' && text[0] <= '9';
    // The first-character test keeps blanks and signs out, and ok then also carries whatever
    // atoi64 reports. A failed read and an out-of-range value reach the same refusal: name
    // "--jobs", range 1 to 64 and text "0" give: --jobs takes a whole number from 1 to 64, not
    // "0".
    const int64_t read = ok ? atoi64(text.data(), text.data() + text.size(), &ok) : 0;
    if (ok && read >= min && read <= max) {
        value = read;
        return true;
    }
    problem = name + " takes a whole number from " + toString(min) + " to " + toString(max) + ", not \"" +
              text + "\"";
    return false;
}

bool readFolder(const std::string& name, const std::string& text, std::string& folder, std::string& problem) {
    if (text.empty()) {
        problem = name + " takes a folder, not an empty value";
        return false;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(text, error);
    if (error) {
        problem = name + " " + text + ": the working directory to find it in cannot be read (" +
                  error.message() + "); give an absolute path";
        return false;
    }
    folder = absolute.lexically_normal().string();
    // lexically_normal keeps a trailing separator, so "logs/" under /work stays "/work/logs/"
    // until this loop trims it. The size check spares the root "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return true;
}

}  // namespace qel

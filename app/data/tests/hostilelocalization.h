#pragma once

// Localization files a hostile synchronisation server could serve, each with
// a correct checksum; the dictionaries' tests put them in the synchronised
// folder. Made here rather than stored: the deep and the large file are
// megabytes.

#include <string>

namespace hostile {

// resources, then one chain of empty elements `depth` deep inside it: 550,000
// levels take 3.85 MB, within the size limit.
inline std::string deepLocalization(int depth) {
    std::string xml = "<resources>";
    xml.reserve(static_cast<std::size_t>(depth) * 7 + 32);
    for (int i = 0; i < depth; ++i) {
        xml += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</a>";
    }
    return xml + "</resources>";
}

// About 260 KB: one entity of 50,000 characters used 70,000 times, 3.5 GB
// once expanded.
inline std::string entityAmplification() {
    std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE resources [<!ENTITY e \"" +
                      std::string(50000, 'x') + "\">]>\n<resources><string name=\"Results_NA\">";
    for (int i = 0; i < 70000; ++i) {
        xml += "&e;";
    }
    return xml + "</string></resources>\n";
}

// A well-formed file of about 61 MB: plain entries, nothing but large.
inline std::string largeLocalization() {
    const std::string entry = "<string name=\"Results_NA\">" + std::string(1000, 'y') + "</string>\n";
    std::string xml = "<resources>\n";
    xml.reserve(61 * 1000 * 1000 + entry.size());
    while (xml.size() < 61 * 1000 * 1000) {
        xml += entry;
    }
    return xml + "</resources>\n";
}

}  // namespace hostile

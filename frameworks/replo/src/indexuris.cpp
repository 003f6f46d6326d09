/*
 * Builds the request targets and URI texts for fetching an index, its stream file and its entries'
 * files from a Poco::URI source. Path text is percent-encoded by appendEncodedPath before it
 * reaches a request line or a URI text, while queries are passed on raw. baseUriFor decides where
 * the entries' files live, remoteUriFor joins that base with an entry path, and uriForLog leaves
 * user information out of log lines.
 */
#include "indexuris.h"

#include <cstring>

namespace replo {
namespace detail {

namespace {

// The escaped set of a URI path's text form: besides these, control
// characters, space and bytes above 126.
const char kEscapedInPath[] = "%<>{}|\\\"^`?#";

// Each escaped byte becomes "%" and two uppercase hex digits, high nibble first: a space (0x20)
// gives "%20" and "?" gives "%3F". "/" is kept, so path separators stay as they are. The result is
// appended to out, which is not cleared.
void appendEncodedPath(const std::string& path, std::string& out) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || std::strchr(kEscapedInPath, c) != nullptr) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

// The URI's text with path in place of its own.
std::string uriTextWithPath(const Poco::URI& uri, const std::string& path) {
    // Assembled by hand so that the given path, not the URI's own, is encoded with the same
    // escaping as the request line.
    std::string text;
    if (!uri.getScheme().empty()) {
        text += uri.getScheme() + ":";
    }
    const std::string authority = uri.getAuthority();
    if (!authority.empty()) {
        text += "//" + authority;
        // With an authority, a path not starting with "/" gets one: host "h" and path "a/b" give
        // "//h/a/b", not "//ha/b".
        if (path.empty() || path.front() != '/') {
            text += '/';
        }
    }
    appendEncodedPath(path, text);
    if (!uri.getRawQuery().empty()) {
        text += "?" + uri.getRawQuery();
    }
    if (!uri.getFragment().empty()) {
        text += "#";
        appendEncodedPath(uri.getFragment(), text);
    }
    return text;
}

// Everything up to and including the last "/"; "/" when there is none.
std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1);
}

}  // namespace

std::string requestPath(const Poco::URI& source) {
    std::string encoded;
    appendEncodedPath(source.getPath(), encoded);
    // An empty path becomes "/", so the request line always has a target.
    return encoded.empty() ? std::string("/") : encoded;
}

std::string requestTarget(const Poco::URI& source) {
    std::string target = requestPath(source);
    if (!source.getRawQuery().empty()) {
        target += "?" + source.getRawQuery();
    }
    return target;
}

bool isGzipIndex(const std::string& requestPath, const std::string& contentType) {
    // With no "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    // "index.json.gz" matches; "index.gz.json" does not, since only the text after the last dot
    // counts.
    const std::string name = requestPath.substr(requestPath.rfind('/') + 1);
    const std::string::size_type dot = name.rfind('.');
    return (dot != std::string::npos && name.substr(dot + 1) == "gz") || contentType == "application/x-gzip";
}

std::string streamPathFor(const std::string& requestPath, const std::string& stream) {
    // The trailing "/" is dropped first so that a path ending in "/" gives its parent: "/a/b/"
    // becomes "/a/b", then "/a/".
    std::string directory = requestPath;
    if (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    directory = directoryOf(directory);

    std::string components;
    std::string::size_type start = 0;
    // The loop runs while start <= size so that the part after the last "/" is visited too. Empty
    // and "." parts are skipped: request path "/r/index.json" with stream "x//./y" gives "/r/x/y".
    while (start <= stream.size()) {
        std::string::size_type end = stream.find('/', start);
        if (end == std::string::npos) {
            end = stream.size();
        }
        const std::string component = stream.substr(start, end - start);
        if (!component.empty() && component != ".") {
            if (!components.empty()) {
                components += '/';
            }
            // Escaped so that the text from the index cannot change the
            // request line it is sent on.
            appendEncodedPath(component, components);
        }
        start = end + 1;
    }
    // Empty when stream held nothing but "/" and "." parts.
    return components.empty() ? std::string() : directory + components;
}

Poco::URI baseUriFor(const Poco::URI& source, const std::string& base, const std::string& contentPrefix) {
    Poco::URI uri;
    if (base.empty()) {
        // Without a base, the entries sit beside the index: source path "/r/index.json" with
        // contentPrefix "data/" gives "/r/data/". The scheme is then set to "http" in both cases.
        uri = source;
        uri.setPath(directoryOf(source.getPath()) + contentPrefix);
    } else {
        uri = Poco::URI(base);
    }
    uri.setScheme("http");
    return uri;
}

std::string remoteUriFor(const Poco::URI& base, const std::string& entryPath) {
    // Only the base path's last "/" counts: "/r/data/" with entry "a/b.bin" gives
    // "/r/data/a/b.bin", but "/r/data" gives "/r/a/b.bin". The joined path is then percent-encoded
    // by uriTextWithPath.
    const std::string& path = base.getPath();
    const std::string::size_type slash = path.rfind('/');
    return uriTextWithPath(
        base, (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + entryPath);
}

std::string uriForLog(const Poco::URI& uri) {
    // The change is made on a copy, so the caller's URI keeps its user information.
    Poco::URI copy(uri);
    copy.setUserInfo("");
    return copy.toString();
}

}  // namespace detail
}  // namespace replo

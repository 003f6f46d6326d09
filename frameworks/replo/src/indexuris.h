#pragma once

#include <Poco/URI.h>

#include <string>

namespace replo {
namespace detail {

// The source's path, percent-encoded as it goes on the request line; "/" for
// an empty path.
std::string requestPath(const Poco::URI& source);

// The request line's target for the index: requestPath plus any query.
std::string requestTarget(const Poco::URI& source);

// The index body is gzip when the last component of the request path ends in
// ".gz" or the reply says exactly "application/x-gzip".
bool isGzipIndex(const std::string& requestPath, const std::string& contentType);

// Request path of the stream file: the index's directory (for a path ending
// in "/", its parent) followed by the components of stream, each
// percent-encoded. Empty when stream names nothing.
std::string streamPathFor(const std::string& requestPath, const std::string& stream);

// Directory of the entries' own files: base when not empty, otherwise the
// source's directory followed by contentPrefix; always with scheme "http".
Poco::URI baseUriFor(const Poco::URI& source, const std::string& base, const std::string& contentPrefix);

// The base's path up to and including its last "/", followed by entryPath
// unchanged, in the URI's text form.
std::string remoteUriFor(const Poco::URI& base, const std::string& entryPath);

// The URI's text without user information, for log lines.
std::string uriForLog(const Poco::URI& uri);

}  // namespace detail
}  // namespace replo

#include "format.h"
#include "indexuris.h"
#include "localfiles.h"
#include "log.h"
#include "replo_http.h"
#include "responsebody.h"
#include "responseinput.h"

#include <Poco/DigestEngine.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/URI.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace replo {

namespace {

// Feeds the whole file into digest; returns its size.
std::int64_t digestFile(detail::LocalFile& file, Poco::DigestEngine& digest) {
    char buffer[64 * 1024];
    std::int64_t size = 0;
    for (;;) {
        const std::size_t n = file.read(buffer, sizeof buffer);
        if (n == 0) {
            return size;
        }
        digest.update(buffer, static_cast<unsigned>(n));
        size += static_cast<std::int64_t>(n);
    }
}

// The text with control characters escaped: neither an entry's name nor the
// index's "base" must be able to forge log lines.
std::string printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

SyncResult ReploHttp::syncPerFile() {
    Poco::Net::HTTPClientSession session(source.getHost(), source.getPort());
    session.setKeepAlive(false);
    for (const detail::IndexItem& item : items) {
        if (cancelled) {
            break;
        }
        if (!item.needed) {
            continue;
        }
        progress.beginFile(0, item);
        downloadFile(session, item);
    }
    return SyncResult();
}

void ReploHttp::downloadFile(Poco::Net::HTTPClientSession& session, const detail::IndexItem& item) {
    const detail::Directory directory = detail::Directory::openParent(target, item.localPath, true);
    const std::string partial = partialFileName(item);
    const std::string partialPath = directory.path() + partial;

    md5Engine->reset();
    std::int64_t partialSize = 0;
    {
        detail::LocalFile existing = directory.openForReading(partial);
        if (existing.isOpen()) {
            partialSize = digestFile(existing, *md5Engine);
        }
    }

    const Poco::URI uri(item.remoteUri);
    qel::log::write(qel::log::eInfo, qel::format("downloading: %s [%s]") % printable(detail::uriForLog(uri)) %
                                         printable(item.localPath.toString()));
    // The path goes out encoded: decoded, a blank, "?", "#" or a line end in
    // an entry's name would break the request line or add a header.
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, detail::requestPath(uri),
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    setUserAgent(request);
    if (partialSize > 0) {
        request.set("Range", "bytes=" + std::to_string(partialSize) + "-");
    }
    session.sendRequest(request).flush();
    detail::waitForReply(session.socket(), cancelled, session.getTimeout());
    Poco::Net::HTTPResponse response;
    session.receiveResponse(response);

    bool append = false;
    switch (response.getStatus()) {
        case Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT:
            append = true;
            // Counted once the server resumes, so that a finished run shows
            // the whole job done.
            progress.addBytes(partialSize);
            break;
        case Poco::Net::HTTPResponse::HTTP_OK:
            md5Engine->reset();
            partialSize = 0;
            break;
        case Poco::Net::HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE: {
            // Nothing left to fetch: the partial file is whole, or wrong.
            const std::string computed = Poco::DigestEngine::digestToHex(md5Engine->digest());
            if (!matches(item, partialSize, computed)) {
                directory.removeFile(partial);
                directory.removeFile(item.localPath.getFileName());
                throw std::runtime_error("cannot resume for partial file: " + partialPath);
            }
            progress.addBytes(partialSize);
            directory.rename(partial, item.localPath.getFileName());
            return;
        }
        default:
            throw std::runtime_error("network error: " + response.getReason());
    }

    detail::LocalFile file = directory.openForWriting(partial, append);
    detail::ResponseInput payload(session, response, cancelled, session.getTimeout());
    std::istream& input = payload.stream();
    // No more than the entry's size: a longer body cannot grow the file.
    const std::int64_t written =
        copyStream(input, file, *md5Engine, std::max<std::int64_t>(item.size - partialSize, 0));
    file.close();
    if (cancelled) {
        // The partial file stays for the next run to resume.
        return;
    }
    const std::string computed = Poco::DigestEngine::digestToHex(md5Engine->digest());
    if (!matches(item, partialSize + written, computed)) {
        directory.removeFile(partial);
        throw std::runtime_error("download: checksum error: " + partialPath);
    }
    directory.rename(partial, item.localPath.getFileName());
}

}  // namespace replo

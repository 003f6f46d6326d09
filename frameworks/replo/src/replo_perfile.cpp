#include "format.h"
#include "httpconnection.h"
#include "indexuris.h"
#include "localfiles.h"
#include "log.h"
#include "messagetext.h"
#include "replo_http.h"
#include "responseinput.h"

#include <Poco/DigestEngine.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/URI.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace replo {

namespace {

const std::chrono::seconds kFileTimeout(60);

}  // namespace

SyncResult ReploHttp::syncPerFile() {
    for (const detail::IndexItem& item : items) {
        if (cancelled) {
            break;
        }
        if (!item.needed) {
            continue;
        }
        progress.beginFile(0, localPath(item), item.size);
        downloadFile(item);
    }
    return SyncResult();
}

void ReploHttp::downloadFile(const detail::IndexItem& item) {
    const detail::Directory directory = openEntryDirectory(item);
    const std::string partial = partialFileName(item);
    const std::string partialPath = directory.path() + partial;
    const Poco::URI uri(detail::remoteUriFor(base, item.path));
    qel::log::write(qel::log::eInfo, qel::format("downloading: %s [%s]") %
                                         detail::printable(detail::uriForLog(uri)) %
                                         detail::printable(localPath(item)));

    // A second request only when the server cannot continue the partial
    // file: the local file stays until a verified one replaces it.
    for (bool retried = false;; retried = true) {
        md5Engine->reset();
        std::int64_t partialSize = 0;
        {
            detail::LocalFile existing = directory.openForReading(partial);
            if (existing.isOpen()) {
                partialSize = digestFile(existing);
            }
        }

        detail::HttpConnection connection(source, cancelled, kFileTimeout);
        // The path goes out encoded: decoded, a blank, "?", "#" or a line end
        // in an entry's name would break the request line or add a header.
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, detail::requestPath(uri),
                                       Poco::Net::HTTPMessage::HTTP_1_1);
        setUserAgent(request);
        if (partialSize > 0) {
            request.set("Range", "bytes=" + std::to_string(partialSize) + "-");
        }
        Poco::Net::HTTPResponse response;
        connection.exchange(request, response);

        bool append = false;
        switch (response.getStatus()) {
            case Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT:
                // Only the rest of this very file may be appended.
                detail::checkContentRange(response, partialSize, -1, item.size, connection.address());
                append = partialSize > 0;
                // Counted once the server resumes, so that a finished run
                // shows the whole job done.
                progress.addBytes(partialSize);
                break;
            case Poco::Net::HTTPResponse::HTTP_OK:
                md5Engine->reset();
                partialSize = 0;
                break;
            case Poco::Net::HTTPResponse::HTTP_REQUESTED_RANGE_NOT_SATISFIABLE: {
                // Nothing left to fetch: the partial file is whole, or wrong.
                const std::string computed = Poco::DigestEngine::digestToHex(md5Engine->digest());
                if (partialSize > 0 && mismatch(item, partialSize, computed, partialPath).empty()) {
                    progress.addBytes(partialSize);
                    directory.rename(partial, item.fileName());
                    return;
                }
                directory.removeFile(partial);
                if (partialSize > 0 && !retried) {
                    continue;
                }
                throw std::runtime_error("network error: " + detail::statusText(response) + ": " +
                                         connection.address());
            }
            default:
                throw std::runtime_error("network error: " + detail::statusText(response) + ": " +
                                         connection.address());
        }

        std::int64_t written = 0;
        try {
            detail::LocalFile file = directory.openForWriting(partial, append);
            detail::ResponseInput payload(connection, response);
            // No more than the entry's size: a longer body cannot grow the
            // file.
            written = copyStream(payload.stream(), file, *md5Engine,
                                 std::max<std::int64_t>(item.size - partialSize, 0));
            file.close();
        } catch (const detail::GzipDataError& e) {
            // What was inflated from bad data is no prefix of the file to
            // resume from.
            directory.removeFile(partial);
            throw std::runtime_error(std::string(e.what()) + ": " + connection.address());
        }
        if (cancelled) {
            // The partial file stays for the next run to resume.
            return;
        }
        const std::string computed = Poco::DigestEngine::digestToHex(md5Engine->digest());
        const std::string problem = mismatch(item, partialSize + written, computed, partialPath);
        if (!problem.empty()) {
            directory.removeFile(partial);
            throw std::runtime_error("download: " + problem);
        }
        directory.rename(partial, item.fileName());
        return;
    }
}

}  // namespace replo

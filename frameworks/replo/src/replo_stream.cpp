/*
 * Downloads the needed entries of a sync from a single stream file on the server. syncFromStream
 * groups consecutive needed index entries into byte ranges with makeRanges. It fetches each range
 * with one ranged GET in fetchRange, or feeds an empty input to a range that spans no bytes.
 * Range::write then takes each entry's bytes from that input, with the md5 engine and progress.
 * The cancel flag is checked between ranges and inside skipBytes.
 */
#include "format.h"
#include "httpconnection.h"
#include "log.h"
#include "range.h"
#include "replo_http.h"
#include "responseinput.h"

#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace replo {

namespace {

// Passed to every HttpConnection that fetchRange opens.
const std::chrono::seconds kStreamTimeout(30);

// Reads and drops n bytes; fewer when the input ends first or on a cancel.
void skipBytes(std::istream& input, std::int64_t n, const std::atomic<bool>& cancelled) {
    char buffer[64 * 1024];
    while (n > 0 && !cancelled) {
        const std::streamsize want = static_cast<std::streamsize>(std::min<std::int64_t>(sizeof buffer, n));
        input.read(buffer, want);
        // A short read ends the skip early, leaving range.write to meet the end of the input.
        if (input.gcount() < want) {
            return;
        }
        n -= want;
    }
}

}  // namespace

SyncResult ReploHttp::syncFromStream() {
    std::vector<detail::Range> ranges = makeRanges(items);
    for (detail::Range& range : ranges) {
        if (cancelled) {
            break;
        }
        // Entries whose transfer sizes are all zero give begin == end, and "bytes=b-(b-1)" would
        // be no valid range, so they are written from an empty stream without a request.
        if (range.begin == range.end) {
            std::istringstream empty;
            range.write(empty, *md5Engine, progress);
        } else {
            fetchRange(range);
        }
    }
    return SyncResult();
}

// Offset advances over unneeded entries too, so each range's begin is a position in the stream
// file: transfer sizes 10, 5, 7, 3 with needed yes, yes, no, yes give [0,15) holding two items and
// [22,25) holding one.
std::vector<detail::Range> ReploHttp::makeRanges(const std::vector<detail::IndexItem>& entries) {
    std::vector<detail::Range> ranges;
    std::int64_t offset = 0;
    bool inRun = false;
    for (const detail::IndexItem& item : entries) {
        if (!item.needed) {
            inRun = false;
        } else {
            if (!inRun) {
                ranges.emplace_back(this);
                ranges.back().begin = offset;
                inRun = true;
            }
            ranges.back().items.push_back(item);
            ranges.back().end = offset + item.transferSize();
        }
        offset += item.transferSize();
    }
    return ranges;
}

void ReploHttp::fetchRange(detail::Range& range) {
    detail::HttpConnection connection(source, cancelled, kStreamTimeout);
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, streamPath,
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    // The header's end is inclusive, so the range [0,15) asks for bytes=0-14.
    request.set("Range", "bytes=" + std::to_string(range.begin) + "-" + std::to_string(range.end - 1));
    Poco::Net::HTTPResponse response;
    connection.exchange(request, response);
    const Poco::Net::HTTPResponse::HTTPStatus status = response.getStatus();
    if (status == Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT) {
        // Bytes from elsewhere in the stream file would pass for the
        // entries' data wherever an entry has no md5.
        detail::checkContentRange(response, range.begin, range.end - 1, -1, connection.address());
    } else if (status != Poco::Net::HTTPResponse::HTTP_OK) {
        // Any status other than 206 or 200 fails the whole sync.
        throw std::runtime_error(detail::statusText(response) + ": " + connection.address());
    }
    qel::log::write(qel::log::eInfo,
                    qel::format("streaming: %s [%s-%s]") % streamPath % range.begin % range.end);

    detail::ResponseInput payload(connection, response);
    std::istream& input = payload.stream();
    // Without a range applied, the body starts at byte 0, so range.begin bytes are read and
    // dropped first.
    if (status == Poco::Net::HTTPResponse::HTTP_OK) {
        // The server ignored the range and sends the whole stream file.
        skipBytes(input, range.begin, cancelled);
    }
    range.write(input, *md5Engine, progress);
}

}  // namespace replo

/*
 * Runs ReploHttp's connect and check steps and the shared copy and digest loops. init checks the
 * target URI and stores it with a trailing "/"; connect fetches the index, parses it through an
 * IndexReader, accepts or refuses it, and records the outcome in lastInfo and indexAccepted. check
 * then marks each entry as needed or up to date by comparing the local file's size and MD5 with
 * the index. cancel only sets an atomic flag, which the copy and digest loops poll once per block.
 * The single md5Engine is reset at the start of every digest, so two digests must not run at the
 * same time.
 */
#include "replo_http.h"

#include "entrypath.h"
#include "gzipinput.h"
#include "httpconnection.h"
#include "indexdocument.h"
#include "indexreader.h"
#include "indexuris.h"
#include "localfiles.h"
#include "log.h"
#include "messagetext.h"
#include "responsebody.h"

#include <Poco/DigestEngine.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>

#include <algorithm>
#include <stdexcept>

namespace replo {

namespace {

// Block size of the stack buffers in computeMd5 and copyStream.
constexpr std::streamsize kBlockSize = 8192;
const std::chrono::seconds kIndexTimeout(60);

}  // namespace

ReploHttp::ReploHttp() : contentPrefix("content/"), cancelled(false), md5Engine(new Poco::MD5Engine) {}

ReploHttp::~ReploHttp() = default;

bool ReploHttp::init(const std::string& sourceUri, const std::string& targetUri) {
    source = Poco::URI(sourceUri);
    const Poco::URI targetLocation(targetUri);
    const std::string& pathText = targetLocation.getPath();
    // A host would name another machine's file system, which a local path
    // cannot reach.
    const std::string& host = targetLocation.getHost();
    Poco::Path path;
    const bool accepted = (host.empty() || host == "localhost") &&
                          path.tryParse(pathText, Poco::Path::PATH_UNIX) && path.isAbsolute() &&
                          (pathText.back() == '/' || Poco::File(path).exists());
    if (!accepted) {
        qel::log::write(qel::log::eWarn, "targetUri must be absolute directory path");
        return false;
    }
    // makeDirectory turns the last component into a directory, so "/data/mirror" becomes
    // "/data/mirror/" and every localPath is a plain concatenation.
    target = path.makeDirectory();
    targetText = target.toString();
    return true;
}

SyncInfo ReploHttp::connect() {
    SyncInfo info;
    info.sourceUri = source.toString();
    info.targetPath = targetText;
    // Clears the previous run's figures so that getProgress during connect starts from zero.
    progress.reset();
    try {
        detail::IndexReader reader(targetText);
        fetchIndex(reader);
        const std::string refusal = acceptIndex(reader, info);
        return finishConnect(info, refusal.empty() ? eSyncOk : eSyncFailed, refusal);
    } catch (const detail::TransferCancelled&) {
        // Listed first, so a cancel is reported as eSyncCancelled and not as a failure.
        return finishConnect(info, eSyncCancelled, "User cancelled");
    } catch (const Poco::Exception& e) {
        // Poco's what() gives only the exception's class name.
        return finishConnect(info, eSyncFailed, e.displayText());
    } catch (const std::exception& e) {
        return finishConnect(info, eSyncFailed, e.what());
    }
}

// lastInfo keeps the connect fields (URIs, lastUpdate) for check, which overwrites only the
// counts; indexAccepted is true only for eSyncOk.
SyncInfo ReploHttp::finishConnect(SyncInfo info, int code, const std::string& message) {
    info.code = code;
    info.message = message;
    lastInfo = info;
    indexAccepted = code == eSyncOk;
    return lastInfo;
}

void ReploHttp::fetchIndex(detail::IndexReader& reader) {
    detail::HttpConnection connection(source, cancelled, kIndexTimeout);
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, detail::requestTarget(source),
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    setUserAgent(request);
    Poco::Net::HTTPResponse response;
    connection.exchange(request, response);
    // An error page must not pass for the index: one that parsed as an
    // empty list would make every local file stale.
    if (response.getStatus() != Poco::Net::HTTPResponse::HTTP_OK) {
        throw std::runtime_error(detail::statusText(response) + ": " + connection.address());
    }

    detail::ResponseBodyBuf bodyBuf(connection, response);
    std::istream body(&bodyBuf);
    // A read error in the body then throws instead of looking like the end of the data.
    body.exceptions(std::ios::badbit);
    detail::IndexSink sink(reader, detail::kMaxIndexBytes);
    std::ostream output(&sink);
    const bool gzipped = detail::isGzipIndex(detail::requestPath(source), response.getContentType());
    // Only for a plain body: a gzipped body's length is the compressed size and says nothing about
    // the text. The hint is capped at kMaxIndexBytes.
    if (!gzipped && response.hasContentLength() && response.getContentLength64() > 0) {
        reader.expectText(static_cast<std::size_t>(
            std::min<std::int64_t>(response.getContentLength64(), detail::kMaxIndexBytes)));
    }
    try {
        if (gzipped) {
            detail::GzipInputBuf inflaterBuf;
            inflaterBuf.reset(body, -1);
            std::istream inflated(&inflaterBuf);
            inflated.exceptions(std::ios::badbit);
            copyStream(inflated, output);
        } else {
            copyStream(body, output);
        }
    } catch (const detail::GzipDataError& e) {
        throw std::runtime_error(std::string(e.what()) + ": " + connection.address());
    }
    // copyStream stops early on a cancel, and an index cut short must not be parsed as if it were
    // complete.
    if (cancelled) {
        throw detail::TransferCancelled();
    }
    // Checked before the parse result, so an index that is too large is reported as such and not
    // as a JSON error.
    if (sink.overflowed()) {
        throw std::runtime_error("Index too large (more than " +
                                 std::to_string(detail::kMaxIndexBytes >> 20) +
                                 " MiB): " + connection.address());
    }
    if (sink.rejected() || !reader.finish()) {
        throw std::runtime_error("Failed to parse response (JSON error) " + reader.errorPlace() + ": " +
                                 connection.address());
    }
}

std::string ReploHttp::acceptIndex(detail::IndexReader& reader, SyncInfo& info) {
    detail::IndexContent& index = reader.content();
    items.clear();
    if (!index.rootIsObject) {
        return "Schema error. The index is not a JSON object.";
    }
    // Compared as a double: truncating an arbitrary number to int first
    // would be undefined outside the int range.
    if (!(index.hasVersion && index.version >= 3.0 && index.version < 6.0)) {
        return "Version mismatch.";
    }
    if (index.hasCompression && index.compression != "gzip") {
        return "Unsupported compression: " + detail::quoted(index.compression);
    }
    info.lastUpdate = index.lastUpdate;
    streamPath = detail::streamPathFor(detail::requestPath(source), index.stream);
    if (!index.hasRequired) {
        return "Schema error. Missing \"required\" list in \"files\".";
    }
    info.fileCount = static_cast<int>(index.listed);
    base = detail::baseUriFor(source, index.base, contentPrefix);
    items = std::move(index.items);
    info.totalBytes = index.totalBytes;
    info.totalTransferBytes = index.totalTransferBytes;
    // Even when the index is refused, the entries are already taken; indexAccepted stays false.
    if (!index.refusal.empty()) {
        return index.refusal;
    }
    if (cancelled) {
        throw detail::TransferCancelled();
    }
    // Entries that clash would be fetched again, or fail, on every run.
    return detail::findPathClash(items);
}

SyncInfo ReploHttp::check() {
    // Only the counts are reset; the fields set by connect stay.
    lastInfo.fileCount = 0;
    lastInfo.totalTransferBytes = 0;
    lastInfo.totalBytes = 0;
    lastInfo.upToDateCount = 0;
    lastInfo.upToDateTransferBytes = 0;
    lastInfo.upToDateBytes = 0;
    detail::TargetLookup lookup(target);
    for (detail::IndexItem& item : items) {
        if (cancelled) {
            break;
        }
        // keepExcluded false: an entry under an excluded directory is never needed and is not
        // counted.
        if (!isIncluded(item, false)) {
            item.needed = false;
            continue;
        }
        item.needed = !isUpToDate(item, lookup);
        // The counted entries are a subset of those connect summed, so these
        // sums stay in range.
        lastInfo.totalTransferBytes += item.transferSize();
        lastInfo.totalBytes += item.size;
        if (item.needed) {
            ++lastInfo.fileCount;
        } else {
            ++lastInfo.upToDateCount;
            lastInfo.upToDateTransferBytes += item.transferSize();
            lastInfo.upToDateBytes += item.size;
        }
    }
    return lastInfo;
}

// Looks only inside the target: a symbolic link, in the file's place or in
// a directory's, is never up to date, and what it points to is never read.
bool ReploHttp::isUpToDate(const detail::IndexItem& item, detail::TargetLookup& lookup) {
    const detail::Directory* directory = lookup.directoryOf(item.directory());
    const std::string name = item.fileName();
    std::int64_t size = 0;
    // The size is compared first, so a file of the wrong size is never read.
    if (directory == nullptr || !directory->statRegularFile(name, size) || size != item.size) {
        return false;
    }
    if (item.md5.empty()) {
        return true;
    }
    detail::LocalFile file = directory->openForReading(name);
    md5Engine->reset();
    digestFile(file);
    // A digest cut short by a cancel covers only part of the file, so it never counts as a match.
    return !cancelled && Poco::DigestEngine::digestToHex(md5Engine->digest()) == item.md5;
}

std::int64_t ReploHttp::digestFile(detail::LocalFile& file) {
    char buffer[64 * 1024];
    std::int64_t size = 0;
    // A large file must not hold a cancel up.
    while (!cancelled) {
        const std::size_t n = file.read(buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        md5Engine->update(buffer, static_cast<unsigned>(n));
        size += static_cast<std::int64_t>(n);
    }
    return size;
}

void ReploHttp::cancel() {
    cancelled = true;
}

bool ReploHttp::isCancelled() {
    return cancelled;
}

SyncProgress ReploHttp::getProgress() {
    return progress.snapshot();
}

void ReploHttp::addProperty(const std::string& value) {
    propertyFilter.insert(value);
}

void ReploHttp::addExcludedDirectory(const std::string& name) {
    excludedDirectories.insert(name);
}

bool ReploHttp::isIncluded(const detail::IndexItem& item, bool keepExcluded) const {
    // Only the first path component is matched, so an excluded name deeper in the tree has no
    // effect.
    if (!excludedDirectories.empty() && excludedDirectories.count(detail::firstLevelName(item.path)) != 0) {
        return keepExcluded;
    }
    // An entry without properties, or a run without a filter, is included; otherwise the entry's
    // whole properties text must equal one added value.
    if (item.properties.empty() || propertyFilter.empty()) {
        return true;
    }
    return propertyFilter.count(item.properties) != 0;
}

std::string ReploHttp::computeMd5(std::istream& input) {
    md5Engine->reset();
    char buffer[kBlockSize];
    // The last short read sets fail but still has a gcount, so it is hashed: 10000 bytes go in as
    // 8192 and then 1808.
    while (input.read(buffer, kBlockSize) || input.gcount() > 0) {
        md5Engine->update(buffer, static_cast<unsigned>(input.gcount()));
    }
    return Poco::DigestEngine::digestToHex(md5Engine->digest());
}

std::int64_t ReploHttp::copyStream(std::istream& input, std::ostream& output) {
    char buffer[kBlockSize];
    std::int64_t written = 0;
    input.read(buffer, kBlockSize);
    std::streamsize n = input.gcount();
    while (n > 0) {
        // Polled before writing, so nothing is written after a cancel.
        if (cancelled) {
            break;
        }
        output.write(buffer, n);
        // Progress counts the bytes even when the write failed; written counts only those the
        // stream accepted.
        progress.addBytes(n);
        if (output) {
            written += n;
        }
        // A short read has set eof or fail on input, so this block was the last one.
        if (!input || !output || cancelled) {
            break;
        }
        input.read(buffer, kBlockSize);
        n = input.gcount();
    }
    return written;
}

void ReploHttp::setUserAgent(Poco::Net::HTTPRequest& request) {
    request.set("User-Agent", "ReploHttp");
}

}  // namespace replo

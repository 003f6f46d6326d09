#include "replo_http.h"

#include "entrypath.h"
#include "indexdocument.h"
#include "indexuris.h"
#include "json/jsonvalue.h"
#include "log.h"
#include "require.h"

#include <Poco/DigestEngine.h>
#include <Poco/File.h>
#include <Poco/FileStream.h>
#include <Poco/InflatingStream.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>

#include <cctype>
#include <stdexcept>

namespace replo {

namespace {

constexpr std::streamsize kBlockSize = 8192;

// A JSON number as a byte count: -1 when absent, not a number or negative.
// False for values that do not fit an int64, whose conversion is undefined.
bool readByteCount(const qel::JsonValue& value, std::int64_t& count) {
    const double d = value.number(-1.0);
    if (!(d < 9223372036854775808.0)) {
        return false;
    }
    count = d <= -1.0 ? -1 : static_cast<std::int64_t>(d);
    return true;
}

void addChecked(std::int64_t& sum, std::int64_t n) {
    if (__builtin_add_overflow(sum, n, &sum)) {
        throw std::runtime_error("Sizes in the index are out of range");
    }
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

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
    target = path.makeDirectory();
    return true;
}

SyncInfo ReploHttp::connect() {
    SyncInfo info;
    info.sourceUri = source.toString();
    info.targetPath = target.toString();
    progress.reset();
    try {
        const std::string body = fetchIndex();
        if (cancelled) {
            return finishConnect(info, eSyncCancelled, "User cancelled");
        }
        qel::JsonValue root;
        if (!detail::parseIndexDocument(body, root)) {
            return finishConnect(info, eSyncFailed, "Failed to parse response (JSON error)");
        }
        items.clear();

        // Compared as a double: truncating an arbitrary number to int first
        // would be undefined outside the int range.
        const double version = root["version"].number(-1.0);
        if (!(version >= 3.0 && version < 6.0)) {
            return finishConnect(info, eSyncFailed, "Version mismatch.");
        }
        if (root["compression"].isString()) {
            const std::string compression = root["compression"].string();
            QEL_REQUIRE(compression == "gzip");
        }
        if (root["last_update"].isString()) {
            info.lastUpdate = root["last_update"].string();
        }
        streamPath = detail::streamPathFor(detail::requestPath(source), root["stream"].string(""));

        const qel::JsonValue& required = root["files"]["required"];
        info.fileCount = static_cast<int>(required.size());
        const Poco::URI base = detail::baseUriFor(source, root["base"].string(""), contentPrefix);
        for (std::size_t i = 0; i < required.size(); ++i) {
            detail::IndexItem item;
            const std::string refusal = readItem(required[i], base, item);
            if (!refusal.empty()) {
                return finishConnect(info, eSyncFailed, refusal);
            }
            QEL_REQUIRE(item.size >= 0);
            addChecked(info.totalTransferBytes, item.transferSize());
            addChecked(info.totalBytes, item.size);
            items.push_back(std::move(item));
        }
    } catch (const std::exception& e) {
        return finishConnect(info, eSyncFailed, e.what());
    }
    return finishConnect(info, eSyncOk, "");
}

SyncInfo ReploHttp::finishConnect(SyncInfo info, int code, const std::string& message) {
    info.code = code;
    info.message = message;
    lastInfo = info;
    indexAccepted = code == eSyncOk;
    return lastInfo;
}

std::string ReploHttp::fetchIndex() {
    Poco::Net::HTTPClientSession session(source.getHost(), source.getPort());
    session.setKeepAlive(false);
    Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_GET, detail::requestTarget(source),
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    setUserAgent(request);
    session.sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::istream& body = session.receiveResponse(response);
    // A broken connection or broken gzip data must fail the fetch rather than
    // pass as a short document.
    body.exceptions(std::ios::badbit);

    detail::IndexSink sink(detail::kMaxIndexBytes);
    std::ostream output(&sink);
    if (detail::isGzipIndex(detail::requestPath(source), response.getContentType())) {
        Poco::InflatingInputStream inflated(body, Poco::InflatingStreamBuf::STREAM_GZIP);
        inflated.exceptions(std::ios::badbit);
        copyStream(inflated, output);
    } else {
        copyStream(body, output);
    }
    if (sink.overflowed()) {
        throw std::runtime_error("Index too large");
    }
    return sink.text();
}

std::string ReploHttp::readItem(const qel::JsonValue& entry, const Poco::URI& base,
                                detail::IndexItem& item) const {
    const qel::JsonValue& pathValue = entry["path"];
    if (!pathValue.isString()) {
        return "Schema error. Missing \"path\" element.";
    }
    const std::string path = pathValue.string();
    std::vector<std::string> components;
    if (!detail::entryComponents(path, components)) {
        return "Refused entry path: " + quoted(path);
    }
    // Without an md5 only the size can be checked; one that is given must be
    // a real digest, as it becomes part of a local file name.
    const qel::JsonValue& md5Value = entry["md5"];
    if (!md5Value.isNull()) {
        if (!md5Value.isString() || !detail::isMd5Text(md5Value.string())) {
            return "Refused md5 of entry: " + quoted(path);
        }
        item.md5 = md5Value.string();
        for (char& c : item.md5) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!readByteCount(entry["size"], item.size) || !readByteCount(entry["zsize"], item.zsize)) {
        return "Size out of range in entry: " + quoted(path);
    }
    item.remoteUri = detail::remoteUriFor(base, path);
    item.compressed = item.zsize > 0;
    item.localPath = detail::localPathFor(target, components);
    item.properties = entry["properties"].string("");
    item.needed = true;
    return std::string();
}

SyncInfo ReploHttp::check() {
    lastInfo.fileCount = 0;
    lastInfo.totalTransferBytes = 0;
    lastInfo.totalBytes = 0;
    lastInfo.upToDateCount = 0;
    lastInfo.upToDateTransferBytes = 0;
    lastInfo.upToDateBytes = 0;
    for (detail::IndexItem& item : items) {
        if (cancelled) {
            break;
        }
        if (!isIncluded(item, false)) {
            item.needed = false;
            continue;
        }
        item.needed = !isUpToDate(item);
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

bool ReploHttp::isUpToDate(const detail::IndexItem& item) {
    Poco::File file(item.localPath);
    if (!file.exists() || !file.isFile() || file.getSize() != static_cast<Poco::File::FileSize>(item.size)) {
        return false;
    }
    if (item.md5.empty()) {
        return true;
    }
    Poco::FileInputStream input(item.localPath.toString());
    input.exceptions(std::ios::badbit);
    return computeMd5(input) == item.md5;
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
    if (excludedDirectories.count(detail::firstLevelName(item.localPath, target)) != 0) {
        return keepExcluded;
    }
    if (item.properties.empty() || propertyFilter.empty()) {
        return true;
    }
    return propertyFilter.count(item.properties) != 0;
}

std::string ReploHttp::computeMd5(std::istream& input) {
    md5Engine->reset();
    char buffer[kBlockSize];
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
        if (cancelled) {
            break;
        }
        output.write(buffer, n);
        progress.addBytes(n);
        if (output) {
            written += n;
        }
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

#pragma once

#include "indexitem.h"
#include "progresstracker.h"
#include "replo.h"

#include <Poco/MD5Engine.h>
#include <Poco/Path.h>
#include <Poco/URI.h>

#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qel {
class JsonValue;
}

namespace Poco {
class DigestEngine;
namespace Net {
class HTTPClientSession;
class HTTPRequest;
}  // namespace Net
}  // namespace Poco

namespace replo {

namespace detail {
class LocalFile;
struct Range;
}  // namespace detail

// Mirrors over HTTP: the index at the source URI lists the files, and the
// files come either from one stream file or one by one.
class ReploHttp : public Replo {
public:
    ReploHttp();
    ~ReploHttp() override;

    // False (after a WARN line) when the target is not an absolute directory
    // path; a text that is not a URI throws.
    bool init(const std::string& sourceUri, const std::string& targetUri);

    SyncInfo connect() override;
    SyncInfo check() override;
    SyncResult sync() override;
    void cancel() override;
    bool isCancelled() override;
    SyncProgress getProgress() override;
    void addProperty(const std::string& value) override;
    void addExcludedDirectory(const std::string& name) override;

    // Whether an entry takes part in the run; an entry below an excluded
    // directory gives keepExcluded.
    bool isIncluded(const detail::IndexItem& item, bool keepExcluded) const;
    // Lowercase hexadecimal MD5 of everything the input yields.
    std::string computeMd5(std::istream& input);
    // Copies in blocks with a progress update and a cancel poll per block;
    // returns the bytes written.
    std::int64_t copyStream(std::istream& input, std::ostream& output);
    // The same loop writing into a local file and a digest, reading no more
    // than limit bytes.
    std::int64_t copyStream(std::istream& input, detail::LocalFile& file, Poco::DigestEngine& digest,
                            std::int64_t limit);
    static void setUserAgent(Poco::Net::HTTPRequest& request);

    // Name of the file an entry is written to before it is taken: the file
    // name, ".", the entry's md5. In per-file mode it survives to be resumed.
    static std::string partialFileName(const detail::IndexItem& item);
    // Whether data of size bytes with the MD5 computed are the entry's; an
    // entry without an md5 is judged by its size alone.
    static bool matches(const detail::IndexItem& item, std::int64_t size, const std::string& computed);

    const std::vector<detail::IndexItem>& indexItems() const { return items; }
    const std::string& streamRequestPath() const { return streamPath; }

private:
    std::string fetchIndex();
    // Turns one element of the index's "required" list into item; returns a
    // refusal text, empty when the entry is usable.
    std::string readItem(const qel::JsonValue& entry, const Poco::URI& base, detail::IndexItem& item) const;
    bool isUpToDate(const detail::IndexItem& item);
    SyncInfo finishConnect(SyncInfo info, int code, const std::string& message);

    SyncResult syncFromStream();
    std::vector<detail::Range> makeRanges(const std::vector<detail::IndexItem>& entries);
    void fetchRange(detail::Range& range, Poco::Net::HTTPClientSession& session);
    SyncResult syncPerFile();
    void downloadFile(Poco::Net::HTTPClientSession& session, const detail::IndexItem& item);
    void removeStaleFiles();
    void listLocalFiles(const Poco::Path& directory, std::vector<std::string>& list);

    friend struct detail::Range;

    std::string contentPrefix;
    std::vector<detail::IndexItem> items;
    Poco::Path target;
    detail::ProgressTracker progress;
    SyncInfo lastInfo;
    // Only an index that was fetched and accepted may drive a run: without
    // one every local file would look stale.
    bool indexAccepted = false;
    Poco::URI source;
    std::atomic<bool> cancelled;
    std::unique_ptr<Poco::MD5Engine> md5Engine;
    std::string streamPath;
    std::set<std::string> propertyFilter;
    std::set<std::string> excludedDirectories;
};

}  // namespace replo

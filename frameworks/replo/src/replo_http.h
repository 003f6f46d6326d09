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

namespace Poco {
class DigestEngine;
namespace Net {
class HTTPRequest;
}  // namespace Net
}  // namespace Poco

namespace replo {

namespace detail {
class Directory;
class IndexReader;
class LocalFile;
class TargetLookup;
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
    // Empty when data of size bytes with the MD5 computed are the entry's;
    // otherwise what is wrong, naming both values. An entry without an md5
    // is judged by its size alone. what names the data in the text.
    static std::string mismatch(const detail::IndexItem& item, std::int64_t size, const std::string& computed,
                                const std::string& what);
    // Text of the local path of an entry.
    std::string localPath(const detail::IndexItem& item) const { return targetText + item.path; }

    const std::vector<detail::IndexItem>& indexItems() const { return items; }
    const std::string& streamRequestPath() const { return streamPath; }

private:
    // Fetches the index into reader; throws when it cannot be had whole.
    void fetchIndex(detail::IndexReader& reader);
    // Checks what reader found and takes its entries; returns the refusal
    // text, empty when the index is accepted.
    std::string acceptIndex(detail::IndexReader& reader, SyncInfo& info);
    bool isUpToDate(const detail::IndexItem& item, detail::TargetLookup& lookup);
    // Feeds the file into md5Engine up to its end or a cancel; returns the
    // bytes fed.
    std::int64_t digestFile(detail::LocalFile& file);
    SyncInfo finishConnect(SyncInfo info, int code, const std::string& message);

    // Throws, writing nothing, when the needed entries (less the partial
    // files they continue) would not fit on the target's file system.
    void checkFreeSpace();
    SyncResult syncFromStream();
    std::vector<detail::Range> makeRanges(const std::vector<detail::IndexItem>& entries);
    void fetchRange(detail::Range& range);
    SyncResult syncPerFile();
    void downloadFile(const detail::IndexItem& item);
    // The directory an entry's file goes in, created where missing. A file
    // where one of its directories must go, or a directory where the file
    // must go, is removed first.
    detail::Directory openEntryDirectory(const detail::IndexItem& item);
    void removeStaleFiles();
    void listLocalFiles(const Poco::Path& directory, std::vector<std::string>& list);

    friend struct detail::Range;

    std::string contentPrefix;
    std::vector<detail::IndexItem> items;
    Poco::Path target;
    // target's text, ending in "/": every local path starts with it.
    std::string targetText;
    detail::ProgressTracker progress;
    SyncInfo lastInfo;
    // Only an index that was fetched and accepted may drive a run: without
    // one every local file would look stale.
    bool indexAccepted = false;
    Poco::URI source;
    // Directory of the entries' own files (per-file mode).
    Poco::URI base;
    std::atomic<bool> cancelled;
    std::unique_ptr<Poco::MD5Engine> md5Engine;
    std::string streamPath;
    std::set<std::string> propertyFilter;
    std::set<std::string> excludedDirectories;
};

}  // namespace replo

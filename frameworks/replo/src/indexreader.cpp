/*
 * Streams an index's JSON through an event tokenizer instead of building a document tree. Root
 * fields and the "required" entries of "files" are collected into content_ as they arrive. onToken
 * keeps a stack of roles for the open objects and arrays, and the key seen last decides what a
 * value means. Each finished entry is checked by readEntry and appended, with running size totals.
 * feed and finish pass text on and record where parsing failed. findPathClash then checks the
 * collected list for paths that would collide on disk.
 */
#include "indexreader.h"

#include "entrypath.h"
#include "json/jsonreader.h"
#include "json/jsontokenizer.h"
#include "messagetext.h"
#include "stringutils.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace replo {
namespace detail {

namespace {

bool isNumber(int event) {
    return event == qel::eInteger || event == qel::eFloat;
}

// A string value as the document tree would give it: up to its first NUL.
std::string cutAtNul(const qel::JsonTokenValue* value) {
    // strnlen stops at the first NUL within the given length, so a string with an embedded NUL
    // keeps only its part before it.
    return std::string(value->str.text, ::strnlen(value->str.text, value->str.length));
}

// A JSON number as a byte count: -1 when it is absent, not a number or
// negative. False for values that do not fit an int64, whose conversion is
// undefined.
bool readByteCount(double value, std::int64_t& count) {
    // 2^63 as a double. Anything at or above it is refused, and so is NaN, for which < is false.
    if (!(value < 9223372036854775808.0)) {
        return false;
    }
    // Fractions truncate: 12.7 gives 12 and -0.5 gives 0. Only -1 and below, which includes the
    // -1.0 stored for an absent number, become -1.
    count = value <= -1.0 ? -1 : static_cast<std::int64_t>(value);
    return true;
}

}  // namespace

IndexReader::IndexReader(std::string targetText) : targetText_(std::move(targetText)) {
    qel::JsonTokenizerConfig config;
    qel::initJsonTokenizerConfig(&config);
    config.handler = &IndexReader::onToken;
    config.handlerContext = this;
    // Nesting is limited to JsonDeserializator's maxDepth, and comments in the text are accepted.
    config.depth = qel::JsonDeserializator::maxDepth;
    config.allowComments = 1;
    tokenizer_ = qel::createJsonTokenizer(&config);
    if (tokenizer_ == nullptr) {
        // A null tokenizer is treated as an allocation failure.
        throw std::bad_alloc();
    }
}

IndexReader::~IndexReader() {
    qel::destroyJsonTokenizer(tokenizer_);
}

void IndexReader::expectText(std::size_t textSize) {
    // No entry takes fewer bytes: {"path":"a","size":0},
    constexpr std::size_t kSmallestEntry = 22;
    // Reserves for the most entries the text could hold, so appending rarely reallocates. Example:
    // 2200 bytes reserve 2200 / 22 + 1 = 101 items.
    content_.items.reserve(textSize / kSmallestEntry + 1);
}

bool IndexReader::feed(const char* data, std::size_t n) {
    if (failed_) {
        return false;
    }
    // The tokenizer reports how many bytes it took. Fewer than n is a failure, and its offset is
    // kept relative to the whole text fed so far.
    const std::size_t accepted = qel::jsonTokenizerFeedText(tokenizer_, data, n);
    if (accepted < n) {
        failed_ = true;
        errorAt_ = consumed_ + accepted;
    }
    consumed_ += accepted;
    return !failed_;
}

bool IndexReader::finish() {
    // A failure found only here cannot be tied to a byte, so errorPlace reports it at the end of
    // the text.
    if (!failed_ && !qel::jsonTokenizerFinish(tokenizer_)) {
        failed_ = true;
        failedAtEnd_ = true;
    }
    return !failed_;
}

std::string IndexReader::errorPlace() const {
    return failedAtEnd_ ? "at the end of the text" : "at byte " + std::to_string(errorAt_);
}

int IndexReader::onToken(void* context, int event, const qel::JsonTokenValue* value) {
    IndexReader& reader = *static_cast<IndexReader*>(context);
    switch (event) {
        case qel::eKey: {
            const Role role = reader.stack_.back();
            // Keys are remembered only in the root, the files object and an entry. A key inside an
            // unknown nested value can never be taken for a member of its parent.
            if (role == Role::eRoot || role == Role::eFiles || role == Role::eEntry) {
                reader.key_ = keyOf(value->str.text, value->str.length);
            }
            break;
        }
        case qel::eObjectEnd:
        case qel::eArrayEnd:
            // An entry object is checked and stored before its stack frame is popped.
            if (reader.stack_.back() == Role::eEntry) {
                reader.endEntry();
            }
            reader.stack_.pop_back();
            break;
        default:
            reader.beginValue(event, value);
            break;
    }
    return 1;
}

void IndexReader::beginValue(int event, const qel::JsonTokenValue* value) {
    Role child = Role::eOther;
    if (stack_.empty()) {
        // The first value is the root. rootIsObject records whether it is an object, and a root
        // container gets the eRoot frame.
        content_.rootIsObject = event == qel::eObjectBegin;
        child = Role::eRoot;
    } else {
        switch (stack_.back()) {
            case Role::eRoot:
                rootMember(event, value);
                // rootMember has already cleared the list. Only an object value of "files" is
                // looked into.
                if (key_ == Key::eFiles && event == qel::eObjectBegin) {
                    child = Role::eFiles;
                }
                break;
            case Role::eFiles:
                // Each "required" resets the list, so a later one replaces an earlier one. A value
                // that is neither array nor object leaves hasRequired false.
                if (key_ == Key::eRequired) {
                    resetList();
                    if (event == qel::eArrayBegin) {
                        content_.hasRequired = true;
                        child = Role::eRequired;
                    } else if (event == qel::eObjectBegin) {
                        content_.hasRequired = true;
                        child = Role::eRequiredObject;
                    }
                }
                break;
            case Role::eRequired:
                // Every array element counts as listed. A non-object element is ended at once with
                // an empty entry_, so it refuses the list as lacking a path unless an earlier
                // refusal stands.
                ++content_.listed;
                entry_.clear();
                if (event == qel::eObjectBegin) {
                    child = Role::eEntry;
                } else {
                    endEntry();
                }
                break;
            case Role::eRequiredObject:
                // Looked up by position, an object's members are no entries.
                ++content_.listed;
                // Each member is ended as an empty entry, so the first one refuses the list as
                // lacking a path.
                entry_.clear();
                endEntry();
                break;
            case Role::eEntry:
                entryMember(event, value);
                break;
            case Role::eOther:
                break;
        }
    }
    // Containers push a frame even as eOther, so each end event pops exactly the frame its begin
    // pushed.
    if (event == qel::eObjectBegin || event == qel::eArrayBegin) {
        stack_.push_back(child);
    }
}

// A later member of the same name replaces an earlier one, as in a document
// tree.
void IndexReader::rootMember(int event, const qel::JsonTokenValue* value) {
    const bool isString = event == qel::eString;
    switch (key_) {
        case Key::eVersion:
            content_.hasVersion = isNumber(event);
            // -1.0 marks a version that is absent or not a number.
            content_.version = content_.hasVersion ? value->number : -1.0;
            break;
        case Key::eCompression:
            content_.hasCompression = isString;
            content_.compression = isString ? cutAtNul(value) : std::string();
            break;
        case Key::eLastUpdate:
            content_.lastUpdate = isString ? cutAtNul(value) : std::string();
            break;
        case Key::eStream:
            content_.stream = isString ? cutAtNul(value) : std::string();
            break;
        case Key::eBase:
            content_.base = isString ? cutAtNul(value) : std::string();
            break;
        case Key::eFiles:
            resetList();
            break;
        default:
            break;
    }
}

void IndexReader::entryMember(int event, const qel::JsonTokenValue* value) {
    const bool isString = event == qel::eString;
    switch (key_) {
        case Key::ePath:
            entry_.hasPath = isString;
            // Whole: a NUL inside refuses the path rather than cutting it.
            entry_.path.assign(isString ? value->str.text : "", isString ? value->str.length : 0);
            break;
        case Key::eMd5:
            // 0 when the member is absent or null, 1 for a string, 2 for any other type. readEntry
            // refuses 2 and checks the text of 1.
            entry_.md5Kind = isString ? 1 : event == qel::eNull ? 0 : 2;
            entry_.md5.assign(isString ? value->str.text : "", isString ? value->str.length : 0);
            break;
        case Key::eSize:
            // A non-number reads as -1.0, the same as absent. A repeated member overwrites the
            // earlier one.
            entry_.size = isNumber(event) ? value->number : -1.0;
            break;
        case Key::eZsize:
            entry_.zsize = isNumber(event) ? value->number : -1.0;
            break;
        case Key::eProperties:
            entry_.properties = isString ? cutAtNul(value) : std::string();
            break;
        default:
            break;
    }
}

// Matches on exact length and bytes, so keys are case-sensitive and a key with extra bytes, even a
// NUL, matches none.
IndexReader::Key IndexReader::keyOf(const char* text, std::size_t length) {
    static const struct {
        const char* name;
        Key key;
    } kKeys[] = {{"path", Key::ePath},
                 {"md5", Key::eMd5},
                 {"size", Key::eSize},
                 {"zsize", Key::eZsize},
                 {"properties", Key::eProperties},
                 {"version", Key::eVersion},
                 {"compression", Key::eCompression},
                 {"last_update", Key::eLastUpdate},
                 {"stream", Key::eStream},
                 {"base", Key::eBase},
                 {"files", Key::eFiles},
                 {"required", Key::eRequired}};
    for (const auto& k : kKeys) {
        if (std::strlen(k.name) == length && std::memcmp(k.name, text, length) == 0) {
            return k.key;
        }
    }
    return Key::eOther;
}

void IndexReader::RawEntry::clear() {
    hasPath = false;
    path.clear();
    md5Kind = 0;
    md5.clear();
    // The -1.0 defaults become -1 in readByteCount: a missing size is refused, and a missing zsize
    // means uncompressed.
    size = -1.0;
    zsize = -1.0;
    properties.clear();
}

// Clears the refusal and both totals too, so a repeated "files" or "required" starts the list over
// cleanly.
void IndexReader::resetList() {
    content_.hasRequired = false;
    content_.listed = 0;
    content_.items.clear();
    content_.refusal.clear();
    content_.totalBytes = 0;
    content_.totalTransferBytes = 0;
}

void IndexReader::endEntry() {
    // The list stops at the first refused entry; the rest are only counted.
    if (!content_.refusal.empty()) {
        return;
    }
    IndexItem item;
    content_.refusal = readEntry(item);
    if (!content_.refusal.empty()) {
        return;
    }
    // __builtin_add_overflow stores the wrapped sum and returns true on overflow. Either total
    // overflowing refuses the list at this entry.
    if (__builtin_add_overflow(content_.totalBytes, item.size, &content_.totalBytes) ||
        __builtin_add_overflow(content_.totalTransferBytes, item.transferSize(),
                               &content_.totalTransferBytes)) {
        content_.refusal = "Sizes in the index are out of range";
        return;
    }
    content_.items.push_back(std::move(item));
}

std::string IndexReader::readEntry(IndexItem& item) const {
    // Checks run in a fixed order, and each refusal quotes the path as given, not its normalized
    // form.
    if (!entry_.hasPath) {
        return "Schema error. Missing \"path\" element.";
    }
    if (!entryPath(entry_.path, item.path)) {
        return "Refused entry path: " + quoted(entry_.path);
    }
    // Without an md5 only the size can be checked; one that is given must be
    // a real digest, as it becomes part of a local file name.
    if (entry_.md5Kind != 0) {
        if (entry_.md5Kind != 1 || !isMd5Text(entry_.md5)) {
            return "Refused md5 of entry: " + quoted(entry_.path);
        }
        // Lowercased so that the same digest always gives the same partial-file name and clash
        // probe.
        item.md5 = qel::toLower(entry_.md5);
    }
    // Both counts must fit an int64. zsize may still come out -1 (absent), but size may not.
    if (!readByteCount(entry_.size, item.size) || !readByteCount(entry_.zsize, item.zsize)) {
        return "Size out of range in entry: " + quoted(entry_.path);
    }
    if (item.size < 0) {
        return "Size missing or negative in entry: " + quoted(entry_.path);
    }
    // A file the target cannot name would be fetched again on every run.
    if (!fitsFileSystem(targetText_, item.path, 1 + item.md5.size())) {
        return "Refused entry path (too long for the file system): " + quoted(entry_.path);
    }
    // A zsize of 0 or an absent one means stored plain, so transferSize uses size.
    item.compressed = item.zsize > 0;
    item.properties = entry_.properties;
    item.needed = true;
    return std::string();
}

std::string findPathClash(const std::vector<IndexItem>& items) {
    // Sorting pointers leaves items in their index order.
    std::vector<const IndexItem*> sorted;
    sorted.reserve(items.size());
    for (const IndexItem& item : items) {
        sorted.push_back(&item);
    }
    const auto less = [](const IndexItem* a, const IndexItem* b) { return a->path < b->path; };
    // Indexes are mostly listed in order already.
    if (!std::is_sorted(sorted.begin(), sorted.end(), less)) {
        std::sort(sorted.begin(), sorted.end(), less);
    }
    const std::size_t n = sorted.size();
    // The first position from `from` on whose path is not less than probe.
    // What a probe looks for sorts close behind the entry it is made from,
    // so the search gallops out from there.
    const auto firstNotLess = [&](std::size_t from, const std::string& probe) {
        std::size_t low = from;
        std::size_t high = from;
        // The search gallops: high takes from, from+1, from+2, from+4, from+8, and so on until a
        // path not less than probe, or the end. A binary search then runs between the last
        // too-small position plus one and high.
        for (std::size_t step = 1; high < n && sorted[high]->path < probe; step *= 2) {
            low = high + 1;
            high = std::min(n, from + step);
        }
        return static_cast<std::size_t>(
            std::lower_bound(sorted.begin() + static_cast<std::ptrdiff_t>(low),
                             sorted.begin() + static_cast<std::ptrdiff_t>(std::min(high, n)), probe,
                             [](const IndexItem* a, const std::string& b) { return a->path < b; }) -
            sorted.begin());
    };
    std::string probe;
    for (std::size_t i = 0; i < n; ++i) {
        const IndexItem& item = *sorted[i];
        // Equal paths sort next to each other, so checking one neighbour finds every duplicate.
        if (i + 1 < n && sorted[i + 1]->path == item.path) {
            return "Entry path listed twice: " + quoted(item.path);
        }
        // The partial file of one entry would overwrite the other's file.
        probe.assign(item.path).append(1, '.').append(item.md5);
        // The search starts at i + 1 because the probe has item.path as a proper prefix and so
        // sorts after it.
        std::size_t at = firstNotLess(i + 1, probe);
        if (at < n && sorted[at]->path == probe) {
            return "Entry path " + quoted(probe) + " is the name of the partial file of entry " +
                   quoted(item.path);
        }
        // Any path beginning with path + "/" needs this entry's file to be a directory. The first
        // such path sorts directly at the lower bound of that prefix, so one prefix test suffices.
        probe.assign(item.path).append(1, '/');
        at = firstNotLess(i + 1, probe);
        if (at < n && sorted[at]->path.compare(0, probe.size(), probe) == 0) {
            return "Entry path " + quoted(item.path) + " is also a directory of entry " +
                   quoted(sorted[at]->path);
        }
    }
    return std::string();
}

}  // namespace detail
}  // namespace replo

#pragma once

#include "indexitem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {
struct JsonTokenizer;
union JsonTokenValue;
}  // namespace qel

namespace replo {
namespace detail {

// What an index says, as far as the library uses it.
struct IndexContent {
    bool rootIsObject = false;
    // "version" when it is a number.
    bool hasVersion = false;
    double version = -1.0;
    // "compression" when it is a string.
    bool hasCompression = false;
    std::string compression;
    // These three are empty unless given as strings.
    std::string lastUpdate;
    std::string stream;
    std::string base;
    // "files" is an object holding "required" as an array (or an object).
    bool hasRequired = false;
    // Elements of "required".
    std::size_t listed = 0;
    // The accepted entries in index order, up to the first refused one.
    std::vector<IndexItem> items;
    // Why the first refused entry was refused; empty when none was.
    std::string refusal;
    std::int64_t totalBytes = 0;
    std::int64_t totalTransferBytes = 0;
};

// Reads an index while it downloads: the text goes through the JSON
// tokenizer in the pieces it arrives in and every entry becomes an IndexItem
// as soon as it ends. Neither the text nor a document tree is ever held, so
// the memory an index costs is that of its entries.
class IndexReader {
public:
    // targetText: the target directory's path, ending in "/"; entries whose
    // local files it could not name are refused.
    explicit IndexReader(std::string targetText);
    ~IndexReader();
    IndexReader(const IndexReader&) = delete;
    IndexReader& operator=(const IndexReader&) = delete;

    // Room for the entries of an index of about textSize bytes, so that the
    // list is not copied as it grows. Pages reserved and never filled cost
    // no memory.
    void expectText(std::size_t textSize);
    // False once the text is not JSON.
    bool feed(const char* data, std::size_t n);
    // False when the text ends before its document does.
    bool finish();
    // Where the text stopped being JSON ("at byte N", "at its end").
    std::string errorPlace() const;

    IndexContent& content() { return content_; }

private:
    enum class Role : unsigned char { eOther, eRoot, eFiles, eRequired, eRequiredObject, eEntry };
    // The member names the reader looks at; each names one thing wherever
    // it stands.
    enum class Key : unsigned char {
        eOther,
        eVersion,
        eCompression,
        eLastUpdate,
        eStream,
        eBase,
        eFiles,
        eRequired,
        ePath,
        eMd5,
        eSize,
        eZsize,
        eProperties
    };

    // An entry's members as they came.
    struct RawEntry {
        bool hasPath = false;
        std::string path;
        // 0: absent or null, 1: a string, 2: anything else.
        int md5Kind = 0;
        std::string md5;
        double size = -1.0;
        double zsize = -1.0;
        std::string properties;

        // Empties the entry and keeps the strings' room for the next one.
        void clear();
    };

    static Key keyOf(const char* text, std::size_t length);

    static int onToken(void* context, int event, const qel::JsonTokenValue* value);
    void beginValue(int event, const qel::JsonTokenValue* value);
    void rootMember(int event, const qel::JsonTokenValue* value);
    void entryMember(int event, const qel::JsonTokenValue* value);
    void resetList();
    void endEntry();
    // Empty when raw is a usable entry, then item holds it.
    std::string readEntry(IndexItem& item) const;

    std::string targetText_;
    qel::JsonTokenizer* tokenizer_;
    std::vector<Role> stack_;
    Key key_ = Key::eOther;
    RawEntry entry_;
    IndexContent content_;
    std::size_t consumed_ = 0;
    std::size_t errorAt_ = 0;
    bool failed_ = false;
    bool failedAtEnd_ = false;
};

// Why the entries cannot all live in one directory tree: two entries with one
// path, an entry named like another's partial file (name, ".", md5), or a
// file where another entry needs a directory. Empty when there is no clash.
std::string findPathClash(const std::vector<IndexItem>& items);

}  // namespace detail
}  // namespace replo

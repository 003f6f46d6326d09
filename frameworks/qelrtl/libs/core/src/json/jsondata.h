#pragma once

// Storage behind JsonValue, shared by the value, the writer and the reader.

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "json/jsonvalue.h"

namespace qel {
namespace detail {

// The slots of a container: a first segment allocated together with the
// container's header (sized exactly for parsed or copied containers), then
// segments of 8, 16, 32, ... slots as the container grows. Nothing ever
// moves, so references to elements stay valid while others are added.
template <typename T>
struct SegmentedStore {
    size_t size = 0;
    size_t cap0 = 0;
    T* first = nullptr;
    T** segments = nullptr;
    size_t segmentCount = 0;
    size_t segmentTableCapacity = 0;

    static const size_t kFirstExtra = 8;

    size_t capacity() const {
        return cap0 + (segmentCount ? (kFirstExtra << segmentCount) - kFirstExtra : 0);
    }

    T* slot(size_t i) const {
        if (i < cap0) {
            return first + i;
        }
        size_t j = i - cap0;
        size_t q = j / kFirstExtra + 1;
        unsigned m = 64 - static_cast<unsigned>(__builtin_clzll(q));
        return segments[m - 1] + (j - ((kFirstExtra << (m - 1)) - kFirstExtra));
    }

    // Makes room for one more slot; may throw std::bad_alloc, leaving the
    // store as it was.
    void reserveOne() {
        if (size < capacity()) {
            return;
        }
        if (segmentCount == segmentTableCapacity) {
            size_t n = segmentTableCapacity ? segmentTableCapacity * 2 : 4;
            T** table = static_cast<T**>(::operator new(n * sizeof(T*)));
            if (segmentCount) {
                std::memcpy(table, segments, segmentCount * sizeof(T*));
            }
            ::operator delete(segments);
            segments = table;
            segmentTableCapacity = n;
        }
        segments[segmentCount] = static_cast<T*>(::operator new((kFirstExtra << segmentCount) * sizeof(T)));
        ++segmentCount;
    }

    // Frees the extra segments; the slots must hold no live objects.
    void releaseSegments() {
        for (size_t i = 0; i < segmentCount; ++i) {
            ::operator delete(segments[i]);
        }
        ::operator delete(segments);
        segments = nullptr;
        segmentCount = 0;
        segmentTableCapacity = 0;
    }

    // Calls f on every slot in [from, to), walking segment by segment.
    template <typename F>
    void forEach(size_t from, size_t to, F f) const {
        size_t i = from;
        while (i < to && i < cap0) {
            f(first[i++]);
        }
        while (i < to) {
            T* p = slot(i);
            size_t j = i - cap0;
            size_t q = j / kFirstExtra + 1;
            unsigned m = 64 - static_cast<unsigned>(__builtin_clzll(q));
            size_t segEnd = cap0 + (kFirstExtra << m) - kFirstExtra;
            size_t end = segEnd < to ? segEnd : to;
            for (; i < end; ++i) {
                f(*p++);
            }
        }
    }
};

// The containers and long strings of a parsed document are carved from a
// few shared chunks, each freed with the last block taken from it, so that
// reading and freeing a document costs no allocator call per container.
struct JsonSlab {
    std::atomic<size_t> blocks;
};

// Releases one block of the slab.
void releaseSlabBlock(JsonSlab* slab) noexcept;

// Hands out the blocks of one document.
class JsonSlabAllocator {
public:
    // `expected`: about how many bytes the document's blocks take.
    explicit JsonSlabAllocator(size_t expected);
    ~JsonSlabAllocator();
    JsonSlabAllocator(const JsonSlabAllocator&) = delete;
    JsonSlabAllocator& operator=(const JsonSlabAllocator&) = delete;

    // A block of at least `size` bytes; `slab` tells where it came from
    // (null: from the heap, for large blocks).
    void* allocate(size_t size, JsonSlab*& slab);

private:
    void drop() noexcept;

    JsonSlab* slab_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t handedOut_ = 0;
    size_t nextSize_;
};

// A block from the slab allocator when one is given, else from the heap.
void* allocateBlock(size_t size, JsonSlabAllocator* allocator, JsonSlab*& slab);
void releaseBlock(void* block, JsonSlab* slab) noexcept;

struct JsonArrayData {
    SegmentedStore<JsonValue> store;
    // Links containers waiting to be freed (see the tree releaser).
    JsonArrayData* releaseNext = nullptr;
    JsonSlab* slab = nullptr;

    static JsonArrayData* create(size_t cap0, JsonSlabAllocator* allocator = nullptr);
    static void release(JsonArrayData* a);
};

struct JsonObjectData {
    using Member = JsonValue::Member;

    SegmentedStore<Member> store;
    // Null while the slots themselves are in key order; otherwise the
    // members in key order.
    Member** order = nullptr;
    size_t orderCapacity = 0;
    JsonObjectData* releaseNext = nullptr;
    JsonSlab* slab = nullptr;

    static JsonObjectData* create(size_t cap0, JsonSlabAllocator* allocator = nullptr);
    static void release(JsonObjectData* o);

    Member& member(size_t pos) const { return order ? *order[pos] : *store.slot(pos); }
    // Position of the key, or of the first greater key with found false.
    size_t find(const char* key, size_t keyLength, bool& found) const;
    // Inserts a null member at `pos` (from find); may throw std::bad_alloc.
    Member& insert(size_t pos, const char* key, size_t keyLength);
};

// Unsigned byte order, a proper prefix first.
inline int compareKeys(const char* a, size_t an, const char* b, size_t bn) {
    size_t n = an < bn ? an : bn;
    if (n <= 16) {
        // Keys are mostly short: no call for them.
        for (size_t i = 0; i < n; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
    } else if (int c = std::memcmp(a, b, n)) {
        return c;
    }
    return an < bn ? -1 : (an > bn ? 1 : 0);
}

// A key's bytes, held elsewhere while an object is built.
struct JsonKeyRef {
    const char* data;
    size_t size;
};

// What the writer and the reader need of a value's representation.
struct JsonValueAccess {
    static unsigned char tag(const JsonValue& v) { return v.tag(); }
    static double number(const JsonValue& v) { return v.rawNumber(); }
    static bool boolean(const JsonValue& v) { return v.rawBoolean(); }
    static const char* string(const JsonValue& v) { return v.rawString(); }
    static size_t stringLength(const JsonValue& v) { return v.rawStringLength(); }
    static JsonArrayData* array(const JsonValue& v) { return v.arrayData(); }
    static JsonObjectData* object(const JsonValue& v) { return v.objectData(); }
    static bool isContainer(const JsonValue& v) {
        return v.tag() == JsonValue::kArray || v.tag() == JsonValue::kObject;
    }

    // Values that own nothing outside themselves can be moved bytewise, and
    // the source then needs no destruction.
    static void relocate(JsonValue* to, JsonValue* from, size_t n) {
        if (n == 0) {
            return;
        }
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(JsonValue));
    }
    static void setNumber(JsonValue& v, double n);
    static void setBoolean(JsonValue& v, bool b);
    static void setString(JsonValue& v, const char* s, size_t length, JsonSlabAllocator* allocator = nullptr);
    static void setArray(JsonValue& v, JsonArrayData* a);
    static void setObject(JsonValue& v, JsonObjectData* o);
    static void setRawNull(JsonValue& v) { v.setRawNull(); }

    // A container holding the n values, which are relocated into it.
    static JsonArrayData* buildArray(JsonValue* values, size_t n, JsonSlabAllocator* allocator = nullptr);
    // An object of the n keys and values in key order; of equal keys the last
    // one wins. Values taken are relocated and their slots set to null.
    static JsonObjectData* buildObject(const JsonKeyRef* keys, JsonValue* values, size_t n,
                                       JsonSlabAllocator* allocator = nullptr);
};

// Values of the containers still open while a document is read, innermost
// last. Values are moved in and out bytewise, so growing never copies a tree.
class JsonValueStack {
public:
    JsonValueStack() = default;
    JsonValueStack(const JsonValueStack&) = delete;
    JsonValueStack& operator=(const JsonValueStack&) = delete;
    ~JsonValueStack() {
        truncate(0);
        ::operator delete(data_);
    }

    size_t size() const { return size_; }
    JsonValue* at(size_t i) { return data_ + i; }

    JsonValue& push() {
        if (size_ == capacity_) {
            grow();
        }
        return *new (data_ + size_++) JsonValue;
    }

    // Destroys the values from `n` on.
    void truncate(size_t n) {
        while (size_ > n) {
            data_[--size_].~JsonValue();
        }
    }

    // Forgets the values from `n` on: they were relocated elsewhere.
    void forget(size_t n) { size_ = n; }

private:
    void grow() {
        size_t capacity = capacity_ ? capacity_ * 2 : 256;
        JsonValue* grown = static_cast<JsonValue*>(::operator new(capacity * sizeof(JsonValue)));
        JsonValueAccess::relocate(grown, data_, size_);
        ::operator delete(data_);
        data_ = grown;
        capacity_ = capacity;
    }

    JsonValue* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace detail
}  // namespace qel

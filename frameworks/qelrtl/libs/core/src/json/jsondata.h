#pragma once

// Storage behind JsonValue, shared by the value, the writer and the reader.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "json/jsonvalue.h"

namespace qel {
namespace detail {

// The slots of a container: a first segment right behind the store itself
// (sized exactly for parsed or copied containers), then segments of 8, 16,
// 32, ... slots as the container grows. Nothing ever moves, so references to
// elements stay valid while others are added. The store is the last member
// of its container's header, so that a small container is one short block.
template <typename T>
struct SegmentedStore {
    // Counts are 32 bits wide to keep small containers small; four billion
    // slots would take 64 GiB or more.
    static const size_t kMaxSize = 0xFFFFFFFFu;
    static const size_t kFirstExtra = 8;

    // The segments added by growth, allocated with the first of them.
    struct Growth {
        T** segments;
        size_t count;
        size_t tableCapacity;
    };

    uint32_t size = 0;
    uint32_t cap0 = 0;
    Growth* growth = nullptr;

    T* first() const { return reinterpret_cast<T*>(const_cast<SegmentedStore*>(this) + 1); }

    size_t capacity() const { return cap0 + (growth ? (kFirstExtra << growth->count) - kFirstExtra : 0); }

    T* slot(size_t i) const {
        if (i < cap0) {
            return first() + i;
        }
        size_t j = i - cap0;
        size_t q = j / kFirstExtra + 1;
        unsigned m = 64 - static_cast<unsigned>(__builtin_clzll(q));
        return growth->segments[m - 1] + (j - ((kFirstExtra << (m - 1)) - kFirstExtra));
    }

    // Makes room for one more slot; may throw std::bad_alloc or
    // std::length_error, leaving the store as it was.
    void reserveOne() {
        if (size == kMaxSize) {
            throw std::length_error("JSON container too large");
        }
        if (size < capacity()) {
            return;
        }
        if (!growth) {
            growth = new Growth{nullptr, 0, 0};
        }
        if (growth->count == growth->tableCapacity) {
            size_t n = growth->tableCapacity ? growth->tableCapacity * 2 : 4;
            T** table = static_cast<T**>(::operator new(n * sizeof(T*)));
            if (growth->count) {
                std::memcpy(table, growth->segments, growth->count * sizeof(T*));
            }
            ::operator delete(growth->segments);
            growth->segments = table;
            growth->tableCapacity = n;
        }
        growth->segments[growth->count] =
            static_cast<T*>(::operator new((kFirstExtra << growth->count) * sizeof(T)));
        ++growth->count;
    }

    // Frees the extra segments; the slots must hold no live objects.
    void releaseSegments() {
        if (!growth) {
            return;
        }
        for (size_t i = 0; i < growth->count; ++i) {
            ::operator delete(growth->segments[i]);
        }
        ::operator delete(growth->segments);
        delete growth;
        growth = nullptr;
    }

    // Calls f on every slot in [from, to), walking segment by segment.
    template <typename F>
    void forEach(size_t from, size_t to, F f) const {
        size_t i = from;
        T* p = first();
        while (i < to && i < cap0) {
            f(p[i++]);
        }
        while (i < to) {
            T* s = slot(i);
            size_t j = i - cap0;
            size_t q = j / kFirstExtra + 1;
            unsigned m = 64 - static_cast<unsigned>(__builtin_clzll(q));
            size_t segEnd = cap0 + (kFirstExtra << m) - kFirstExtra;
            size_t end = segEnd < to ? segEnd : to;
            for (; i < end; ++i) {
                f(*s++);
            }
        }
    }
};

// The containers and long strings of a parsed document are carved from a
// few shared chunks, each freed with the last block taken from it, so that
// reading and freeing a document costs no allocator call per container.
struct JsonSlab {
    std::atomic<size_t> blocks;
    size_t bytes;
};

// Releases one block of the slab.
void releaseSlabBlock(JsonSlab* slab) noexcept;
// Frees a slab whose blocks are all released.
void freeSlab(JsonSlab* slab) noexcept;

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
    void* allocate(size_t size, JsonSlab*& slab) {
        size = (size + 15) & ~size_t(15);
        if (static_cast<size_t>(end_ - next_) < size) {
            return allocateSlow(size, slab);
        }
        void* block = next_;
        next_ += size;
        ++handedOut_;
        slab = slab_;
        return block;
    }

private:
    void* allocateSlow(size_t size, JsonSlab*& slab);
    void drop() noexcept;

    JsonSlab* slab_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t handedOut_ = 0;
    size_t nextSize_;
};

// A block from the slab allocator when one is given, else from the heap.
inline void* allocateBlock(size_t size, JsonSlabAllocator* allocator, JsonSlab*& slab) {
    if (allocator) {
        return allocator->allocate(size, slab);
    }
    slab = nullptr;
    return ::operator new(size);
}

void releaseBlock(void* block, JsonSlab* slab) noexcept;

struct JsonArrayData {
    // Links containers waiting to be freed (see the tree releaser).
    JsonArrayData* releaseNext = nullptr;
    JsonSlab* slab = nullptr;
    SegmentedStore<JsonValue> store;

    static JsonArrayData* create(size_t cap0, JsonSlabAllocator* allocator = nullptr);
    static void release(JsonArrayData* a);
};

struct JsonObjectData {
    using Member = JsonValue::Member;

    // The members in key order, when the slots themselves are not.
    struct Order {
        size_t capacity;
        Member* members[1];
    };

    JsonObjectData* releaseNext = nullptr;
    JsonSlab* slab = nullptr;
    // Null while the slots themselves are in key order.
    Order* order = nullptr;
    SegmentedStore<Member> store;

    static JsonObjectData* create(size_t cap0, JsonSlabAllocator* allocator = nullptr);
    static void release(JsonObjectData* o);

    Member& member(size_t pos) const { return order ? *order->members[pos] : *store.slot(pos); }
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
    static bool isFlat(const JsonValue& v) { return v.isFlatContainer(); }

    // A long string or a flat container from a slab keeps the slab's address
    // in the value's bytes 9-14 as well (when it fits in 48 bits, as user
    // addresses do), so that freeing a document needs no look at those
    // blocks. Null: not known, the block's header tells.
    static void setBlockSlab(JsonValue& v, JsonSlab* slab) {
        uint64_t bits = reinterpret_cast<uintptr_t>(slab);
        if (bits >> 48 == 0) {
            std::memcpy(v.raw_ + kSlabByte, &bits, 6);
        }
    }
    static JsonSlab* blockSlab(const JsonValue& v) {
        uint64_t bits = 0;
        std::memcpy(&bits, v.raw_ + kSlabByte, 6);
        return reinterpret_cast<JsonSlab*>(bits);
    }
    // Nothing outside the value itself to free.
    static bool ownsNothing(const JsonValue& v) {
        return v.tag() != JsonValue::kLongString && v.tag() != JsonValue::kArray &&
               v.tag() != JsonValue::kObject;
    }

    // Values that own nothing outside themselves can be moved bytewise, and
    // the source then needs no destruction.
    static void relocate(JsonValue* to, JsonValue* from, size_t n) {
        if (n <= 4) {
            // Most containers are small: copies without a call, by the
            // halves the setters below write.
            for (size_t i = 0; i < n; ++i) {
                uint64_t low;
                uint64_t high;
                std::memcpy(&low, from[i].raw_, 8);
                std::memcpy(&high, from[i].raw_ + 8, 8);
                setWords(to[i], low, high);
            }
            return;
        }
        std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), n * sizeof(JsonValue));
    }

    // The setters write a value's two halves whole (the tag is the top byte
    // of the second), so that moving it right after reads them back from
    // the store buffer instead of waiting for partial stores to drain.
    static void setNumber(JsonValue& v, double n) {
        uint64_t bits;
        std::memcpy(&bits, &n, sizeof bits);
        setWords(v, bits, tagWord(JsonValue::kNumber));
    }
    static void setBoolean(JsonValue& v, bool b) { setWords(v, b ? 1 : 0, tagWord(JsonValue::kBoolean)); }
    static void setString(JsonValue& v, const char* s, size_t length, JsonSlabAllocator* allocator = nullptr);
    // A string of at most JsonValue::kMaxShortString bytes at s, which has
    // 16 readable bytes.
    static void setShortStringFrom16(JsonValue& v, const char* s, size_t length) {
        uint64_t low;
        uint64_t high;
        std::memcpy(&low, s, 8);
        std::memcpy(&high, s + 8, 8);
        if (length < 8) {
            low &= (uint64_t(1) << (8 * length)) - 1;
            high = 0;
        } else {
            high &= (uint64_t(1) << (8 * (length - 8))) - 1;
        }
        high |= uint64_t(JsonValue::kMaxShortString - length) << (8 * (JsonValue::kShortSpareByte - 8));
        setWords(v, low, high | tagWord(JsonValue::kShortString));
    }
    static bool isShortString(size_t length) { return length <= JsonValue::kMaxShortString; }
    // `flat`: no slot of the container owns anything outside its block (see
    // JsonValue::isFlatContainer).
    static void setArray(JsonValue& v, JsonArrayData* a, bool flat = false);
    static void setObject(JsonValue& v, JsonObjectData* o, bool flat = false);
    static void setRawNull(JsonValue& v) { v.setRawNull(); }

private:
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the tag is the top byte of the second half");
    static_assert(JsonValue::kTagByte == 15 && JsonValue::kShortSpareByte == 14, "value layout");
    static const size_t kSlabByte = 9;
    static_assert(JsonValue::kFlatByte < kSlabByte, "value layout");
    static uint64_t tagWord(unsigned char tag) { return uint64_t(tag) << 56; }
    static void setWords(JsonValue& v, uint64_t low, uint64_t high) {
        std::memcpy(v.raw_, &low, 8);
        std::memcpy(v.raw_ + 8, &high, 8);
    }

public:
    // A container holding the n values, which are relocated into it.
    static JsonArrayData* buildArray(JsonValue* values, size_t n, JsonSlabAllocator* allocator, bool& flat);
    // An object of the n keys and values in key order; of equal keys the last
    // one wins. All n values are consumed: taken ones are relocated, the
    // others destroyed. On failure they are all left in place.
    static JsonObjectData* buildObject(const JsonKeyRef* keys, JsonValue* values, size_t n,
                                       JsonSlabAllocator* allocator, bool& flat);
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

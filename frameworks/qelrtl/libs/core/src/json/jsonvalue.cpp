/*
 * Implements JsonValue, a value held in a fixed block of raw bytes whose tag byte picks the kind:
 * scalars and short strings sit in the bytes themselves, while long strings, arrays and objects
 * are pointers to blocks taken either from a JsonSlabAllocator's reference-counted slabs or from
 * the heap. Freeing goes through TreeReleaser, which walks a tree of any depth without recursion
 * and returns slab blocks to their slab in batches. Objects keep their members sorted by key for
 * binary search; new members are always appended to the store, and an order index takes over once
 * an insertion lands anywhere but the end. Text parsing and writing are handed to
 * JsonDeserializator and JsonSerializator.
 */
#include "json/jsonvalue.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "cstring.h"
#include "error.h"
#include "format.h"
#include "json/jsondata.h"
#include "json/jsonreader.h"
#include "json/jsonwriter.h"
#include "require.h"

// Checks whose reported condition text is fixed although the expression that
// tests it reads differently here.
#define QEL_JSON_REQUIRE_TEXT(cond, text)                                           \
    do {                                                                            \
        if (!(cond)) {                                                              \
            ::qel::throwRequireFailed(text, __FILE__, __LINE__, __func__, nullptr); \
        }                                                                           \
    } while (0)

namespace qel {

using detail::JsonArrayData;
using detail::JsonObjectData;
using detail::JsonValueAccess;
using Member = JsonValue::Member;

// The shared null returned by the const lookups for missing keys and indexes; every assignment
// operator ignores it as a target, so it stays null.
const JsonValue JsonValue::nullValue;

namespace {

// Header of a long string's block; the characters and a terminating zero follow it in the same
// allocation, and `slab` is the slab the block came from, or null for a heap block.
struct LongString {
    size_t length;
    detail::JsonSlab* slab;
    // The text begins right after the header, so stepping back one LongString from the text
    // pointer finds the header again, as releaseContent does.
    char* chars() { return reinterpret_cast<char*>(this + 1); }
};

// Allocates header, `length` characters and one zero byte in one block; allocateBlock reports
// through `slab` where the block came from, and that is kept in the header so the block can be
// freed without the allocator.
LongString* newLongString(const char* s, size_t length, detail::JsonSlabAllocator* allocator = nullptr) {
    detail::JsonSlab* slab;
    LongString* ls =
        static_cast<LongString*>(detail::allocateBlock(sizeof(LongString) + length + 1, allocator, slab));
    ls->length = length;
    ls->slab = slab;
    std::memcpy(ls->chars(), s, length);
    ls->chars()[length] = '\0';
    return ls;
}

// Frees through the slab recorded at creation, or the heap when that is null.
void freeLongString(LongString* ls) noexcept {
    detail::releaseBlock(ls, ls->slab);
}

// Strings up to this length live inside the std::string itself.
const size_t kInPlaceKeyCapacity = std::string().capacity();

// Reads the pointer stored in the first bytes of a value through memcpy, so the raw bytes need no
// pointer alignment.
void* pointerOf(const unsigned char* raw) {
    void* p;
    std::memcpy(&p, raw, sizeof p);
    return p;
}

// Frees whole trees without recursion: containers waiting to be freed are
// chained through their headers, so any depth costs no stack and no memory.
class TreeReleaser {
public:
    // Pushes the container onto its list through its own releaseNext field, so queuing costs no
    // memory; any other tag is ignored, since scalars and strings are released directly by
    // releaseContent.
    void add(unsigned char tag, void* p) {
        if (tag == JsonValue::eArray) {
            JsonArrayData* a = static_cast<JsonArrayData*>(p);
            a->releaseNext = arrays_;
            arrays_ = a;
        } else if (tag == JsonValue::eObject) {
            JsonObjectData* o = static_cast<JsonObjectData*>(p);
            o->releaseNext = objects_;
            objects_ = o;
        }
    }

    // Arrays are popped first, but either list can refill while the other drains: releasing an
    // element queues every non-flat container inside it, so the loop ends only when both lists are
    // empty.
    void run() noexcept {
        while (arrays_ || objects_) {
            if (arrays_) {
                JsonArrayData* a = arrays_;
                arrays_ = a->releaseNext;
                // Each element gives up what it owns; nested non-flat containers are only queued
                // here, which keeps the stack depth constant however deep the tree is.
                a->store.forEach(0, a->store.size, [this](JsonValue& v) { releaseContent(v); });
                a->store.releaseSegments();
                releaseBlock(a, a->slab);
            } else {
                JsonObjectData* o = objects_;
                objects_ = o->releaseNext;
                o->store.forEach(0, o->store.size, [this](Member& m) {
                    using String = std::string;
                    // Keys are destroyed explicitly because the members are never destroyed as
                    // whole objects; the member's storage is freed with the block.
                    const_cast<String&>(m.first).~String();
                    releaseContent(m.second);
                });
                o->store.releaseSegments();
                ::operator delete(o->order);
                releaseBlock(o, o->slab);
            }
        }
        // Hands the last batch of counted releases to its slab; without this the slab's count
        // would never reach zero.
        flushSlab();
    }

    // Takes over what the value owns; the value itself is left as garbage.
    void releaseContent(JsonValue& v) {
        // Only long strings carry this tag, since short strings have their own tag and own
        // nothing, so scalars and short strings fall through and need no release.
        unsigned char tag = JsonValueAccess::tag(v);
        if (tag == JsonValue::eString) {
            // The value holds a pointer to the characters; one LongString back is the header of
            // the block.
            LongString* ls = reinterpret_cast<LongString*>(const_cast<char*>(JsonValueAccess::string(v))) - 1;
            detail::JsonSlab* slab = JsonValueAccess::blockSlab(v);
            // A slab recorded in the value itself is preferred; otherwise the one kept in the
            // block's header is used.
            releaseBlock(ls, slab ? slab : ls->slab);
        } else if (tag == JsonValue::eArray) {
            JsonArrayData* a = JsonValueAccess::array(v);
            // A flat container holds only values that own nothing (and, for objects, keys held
            // inside the std::string), so freeing its block is enough and its members are not
            // visited.
            if (JsonValueAccess::isFlat(v)) {
                detail::JsonSlab* slab = JsonValueAccess::blockSlab(v);
                releaseBlock(a, slab ? slab : a->slab);
            } else {
                add(tag, a);
            }
        } else if (tag == JsonValue::eObject) {
            JsonObjectData* o = JsonValueAccess::object(v);
            if (JsonValueAccess::isFlat(v)) {
                detail::JsonSlab* slab = JsonValueAccess::blockSlab(v);
                releaseBlock(o, slab ? slab : o->slab);
            } else {
                add(tag, o);
            }
        }
    }

private:
    // Blocks of one slab mostly come in a row: their releases are counted
    // and given to the slab at once.
    void releaseBlock(void* block, detail::JsonSlab* slab) {
        if (!slab) {
            ::operator delete(block);
            return;
        }
        if (slab != slab_) {
            flushSlab();
            slab_ = slab;
        }
        ++slabBlocks_;
    }

    void flushSlab() noexcept {
        // fetch_sub returns the count before the subtraction, so a result equal to the batch means
        // the count is now zero and this batch was the last of the slab's blocks. Example: a count
        // of 3 and a batch of 3 frees the slab.
        if (slab_ && slab_->blocks.fetch_sub(slabBlocks_, std::memory_order_acq_rel) == slabBlocks_) {
            detail::freeSlab(slab_);
        }
        slab_ = nullptr;
        slabBlocks_ = 0;
    }

    // The slab whose releases are being counted and how many have been counted so far; both are
    // reset by every flush.
    detail::JsonSlab* slab_ = nullptr;
    size_t slabBlocks_ = 0;
    // Heads of the chains of containers still waiting to be freed.
    JsonArrayData* arrays_ = nullptr;
    JsonObjectData* objects_ = nullptr;
};

}  // namespace

// ---- storage ----

namespace detail {

namespace {
// The allocator's own share of a slab's count: large enough that the blocks
// released while the slab is still being filled never bring it to zero.
const size_t kAllocatorShare = size_t(1) << 62;
// Bytes reserved at the start of every slab chunk for the JsonSlab header; blocks start after it.
const size_t kSlabHeader = 16;
// Bounds for a slab's size: a new allocator starts between them and each new slab doubles up to
// the upper bound.
const size_t kMinSlab = 1024;
const size_t kMaxSlab = 256 * 1024;
// The header must fit in the bytes kept for it, or the first block would overwrite it.
static_assert(sizeof(JsonSlab) <= kSlabHeader, "slab header");

// Freed full-size chunks kept for the next documents. Without them the heap
// gives the pages of a large document back when it is freed and maps, faults
// in and zeroes them again for the next one, which costs about as much as
// reading it. At most kCachedSlabs chunks (16 MiB) stay with the process.
class SlabCache {
public:
    // Shared by every thread; each access takes the mutex.
    static SlabCache& instance() {
        // Never destroyed: documents in static storage may be freed after it.
        static SlabCache* cache = new SlabCache;
        return *cache;
    }

    // Hands back the most recently kept chunk, or null when none is kept.
    void* take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_ ? chunks_[--count_] : nullptr;
    }

    // Returns false when all slots are taken; the caller then frees the chunk itself.
    bool keep(void* chunk) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == kCachedSlabs) {
            return false;
        }
        chunks_[count_++] = chunk;
        return true;
    }

private:
    // 64 chunks of kMaxSlab (256 KiB) each make the 16 MiB limit.
    static const size_t kCachedSlabs = 64;
    std::mutex mutex_;
    void* chunks_[kCachedSlabs];
    size_t count_ = 0;
};
}  // namespace

// Only chunks of exactly kMaxSlab bytes are cached, since allocateSlow only asks the cache for
// that size.
void freeSlab(JsonSlab* slab) noexcept {
    if (slab->bytes == kMaxSlab && SlabCache::instance().keep(slab)) {
        return;
    }
    ::operator delete(slab);
}

void releaseSlabBlock(JsonSlab* slab) noexcept {
    // Releases one block; the thread that takes the count from 1 to 0 frees the slab.
    if (slab->blocks.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        freeSlab(slab);
    }
}

// Clamps the size of the first slab to [kMinSlab, kMaxSlab]: an expected 100 gives 1024 and an
// expected 1,000,000 gives 262144.
JsonSlabAllocator::JsonSlabAllocator(size_t expected)
    : nextSize_(expected < kMinSlab ? kMinSlab : (expected > kMaxSlab ? kMaxSlab : expected)) {}

JsonSlabAllocator::~JsonSlabAllocator() {
    drop();
}

// Gives up the allocator's claim on its current slab; the slab lives on as long as blocks handed
// out from it are still held.
void JsonSlabAllocator::drop() noexcept {
    if (slab_) {
        // The count started at kAllocatorShare and fell by one for each released block, so
        // removing the share less the blocks handed out leaves exactly the blocks still held.
        // Example: 5 handed out and 2 released leaves 2^62 - 2, and subtracting 2^62 - 5 leaves 3.
        size_t share = kAllocatorShare - handedOut_;
        // A previous value equal to `share` means no handed-out block is still held, so the slab
        // is freed now.
        if (slab_->blocks.fetch_sub(share, std::memory_order_acq_rel) == share) {
            freeSlab(slab_);
        }
        slab_ = nullptr;
    }
}

// Called when the current slab cannot hold `size` more bytes; it starts a new slab and returns its
// first block.
void* JsonSlabAllocator::allocateSlow(size_t size, JsonSlab*& slab) {
    // Blocks above 32 KiB (kMaxSlab / 8) get their own heap allocation and a null slab, so one of
    // them never takes up most of a slab.
    if (size > kMaxSlab / 8) {
        slab = nullptr;
        return ::operator new(size);
    }
    // The planned size is used unless the block and header need more; since `size` is at most 32
    // KiB here, `bytes` never exceeds kMaxSlab.
    size_t bytes = nextSize_ < size + kSlabHeader ? size + kSlabHeader : nextSize_;
    // Only full-size chunks come from the cache, matching what freeSlab puts there.
    char* memory = static_cast<char*>(bytes == kMaxSlab ? SlabCache::instance().take() : nullptr);
    if (!memory) {
        memory = static_cast<char*>(::operator new(bytes));
    }
    // The old slab is dropped only after the new memory was obtained, so a failing operator new
    // leaves the allocator on its old slab.
    drop();
    // The header is built in place at the start of the chunk; blocks begin kSlabHeader bytes
    // later.
    slab_ = new (memory) JsonSlab;
    // The slab starts holding the allocator's large share, so blocks released while it is still
    // being filled cannot bring the count to zero.
    slab_->blocks.store(kAllocatorShare, std::memory_order_relaxed);
    slab_->bytes = bytes;
    // The block returned now is the first one handed out from this slab.
    handedOut_ = 1;
    // Later blocks are carved from here until `end_`.
    next_ = memory + kSlabHeader + size;
    end_ = memory + bytes;
    // Each new slab doubles the planned size up to kMaxSlab: starting from 1024, eight slabs bring
    // it to 262144.
    nextSize_ = nextSize_ * 2 > kMaxSlab ? kMaxSlab : nextSize_ * 2;
    slab = slab_;
    return memory + kSlabHeader;
}

// Frees one block without batching; a null slab means the block came from the heap.
void releaseBlock(void* block, JsonSlab* slab) noexcept {
    if (slab) {
        releaseSlabBlock(slab);
    } else {
        ::operator delete(block);
    }
}

// Builds an array whose first `cap0` slots lie in the same block, directly after the store; more
// room comes from the store's segments.
JsonArrayData* JsonArrayData::create(size_t cap0, JsonSlabAllocator* allocator) {
    JsonSlab* slab;
    // The inline slots are addressed as following the store, so the store must be the last member
    // with no padding after it.
    static_assert(offsetof(JsonArrayData, store) + sizeof(SegmentedStore<JsonValue>) == sizeof(JsonArrayData),
                  "the first slots follow the store");
    // Capacities beyond what the store can index are refused with std::length_error before
    // anything is allocated.
    if (cap0 > detail::SegmentedStore<JsonValue>::kMaxSize) {
        throw std::length_error("JSON container too large");
    }
    // Header plus `cap0` slots in one block, from the allocator's slab when one is given.
    void* p = allocateBlock(sizeof(JsonArrayData) + cap0 * sizeof(JsonValue), allocator, slab);
    JsonArrayData* a = new (p) JsonArrayData;
    a->slab = slab;
    // The check above keeps `cap0` within the store's limit, so the narrowing is taken as exact.
    a->store.cap0 = static_cast<uint32_t>(cap0);
    return a;
}

// Frees the array with everything it holds without recursion, whatever its depth.
void JsonArrayData::release(JsonArrayData* a) {
    TreeReleaser r;
    r.add(JsonValue::eArray, a);
    r.run();
}

JsonObjectData* JsonObjectData::create(size_t cap0, JsonSlabAllocator* allocator) {
    JsonSlab* slab;
    static_assert(offsetof(JsonObjectData, store) + sizeof(SegmentedStore<Member>) == sizeof(JsonObjectData),
                  "the first slots follow the store");
    if (cap0 > detail::SegmentedStore<Member>::kMaxSize) {
        throw std::length_error("JSON container too large");
    }
    void* p = allocateBlock(sizeof(JsonObjectData) + cap0 * sizeof(Member), allocator, slab);
    JsonObjectData* o = new (p) JsonObjectData;
    o->slab = slab;
    o->store.cap0 = static_cast<uint32_t>(cap0);
    return o;
}

void JsonObjectData::release(JsonObjectData* o) {
    TreeReleaser r;
    r.add(JsonValue::eObject, o);
    r.run();
}

// Returns the position of `key` with `found` set, or, when missing, the position where it would be
// inserted to keep the keys sorted. Example: keys a, c, e and key d: d sorts before e, so the
// search narrows to lo = 2 and returns 2 with `found` false.
size_t JsonObjectData::find(const char* key, size_t keyLength, bool& found) const {
    size_t lo = 0;
    size_t hi = store.size;
    // Parsed and built objects mostly grow at their end.
    if (hi > 0) {
        // Checking the last key first makes an append cost one comparison instead of a full binary
        // search.
        const std::string& last = member(hi - 1).first;
        int c = compareKeys(last.data(), last.size(), key, keyLength);
        if (c < 0) {
            found = false;
            return hi;
        }
        if (c == 0) {
            found = true;
            return hi - 1;
        }
    }
    // Lower-bound binary search over [lo, hi); `lo` ends at the first key that is not smaller than
    // `key`.
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        const std::string& k = member(mid).first;
        int c = compareKeys(k.data(), k.size(), key, keyLength);
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    found = false;
    return lo;
}

// Adds a member with a null value at key position `pos`, which the caller takes from find. The
// store only appends, so a member placed anywhere else is reached through `order`, a list of
// member pointers in key order.
Member& JsonObjectData::insert(size_t pos, const char* key, size_t keyLength) {
    store.reserveOne();
    size_t n = store.size;
    // The order list is needed once an insertion lands before the end and must grow when it is
    // full. Example: keys a, c with no list and b inserted at 1: a list of capacity 16 is built
    // holding a and c, b goes to slot 2, and the list becomes a, b, c.
    if ((order != nullptr || pos != n) && (order == nullptr || n == order->capacity)) {
        // At least 16 entries, otherwise twice the new size, so growth is amortized.
        size_t capacity = std::max<size_t>(16, 2 * (n + 1));
        Order* grown =
            static_cast<Order*>(::operator new(offsetof(Order, members) + capacity * sizeof(Member*)));
        grown->capacity = capacity;
        for (size_t i = 0; i < n; ++i) {
            // When the list is first built the store slots are still in key order, since every
            // earlier member was appended at its sorted place.
            grown->members[i] = order ? order->members[i] : store.slot(i);
        }
        ::operator delete(order);
        order = grown;
    }
    // The key is copied into the new member's std::string and the value starts as null; the caller
    // fills it through the returned reference.
    Member* m = new (store.slot(n))
        Member(std::piecewise_construct, std::forward_as_tuple(key, keyLength), std::forward_as_tuple());
    ++store.size;
    if (order) {
        // Shifts the pointers from `pos` up by one to make room at `pos`.
        std::memmove(order->members + pos + 1, order->members + pos, (n - pos) * sizeof(Member*));
        order->members[pos] = m;
    }
    return *m;
}

void JsonValueAccess::setString(JsonValue& v, const char* s, size_t length, JsonSlabAllocator* allocator) {
    v.setStringBytes(s, length, allocator);
}

// A flat container from a slab records that slab in the value itself, where releaseContent looks
// for it first.
void JsonValueAccess::setArray(JsonValue& v, JsonArrayData* a, bool flat) {
    v.setPointer(a, JsonValue::kArray, flat);
    if (flat && a->slab) {
        setBlockSlab(v, a->slab);
    }
}

void JsonValueAccess::setObject(JsonValue& v, JsonObjectData* o, bool flat) {
    v.setPointer(o, JsonValue::kObject, flat);
    if (flat && o->slab) {
        setBlockSlab(v, o->slab);
    }
}

// Moves `n` parsed values into a new array sized exactly for them; `flat` reports whether none of
// them owns anything, which lets the array be freed without visiting its elements.
JsonArrayData* JsonValueAccess::buildArray(JsonValue* values, size_t n, JsonSlabAllocator* allocator,
                                           bool& flat) {
    JsonArrayData* a = JsonArrayData::create(n, allocator);
    flat = true;
    for (size_t i = 0; i < n; ++i) {
        // The flat test is made before relocating, while the values are still where they were
        // read.
        flat = flat && ownsNothing(values[i]);
    }
    relocate(a->store.first(), values, n);
    a->store.size = static_cast<uint32_t>(n);
    return a;
}

// Builds a sorted object from `n` keys and values in the order read. Values of taken members are
// moved out and left null; the values of keys read again later are destroyed here.
JsonObjectData* JsonValueAccess::buildObject(const JsonKeyRef* keys, JsonValue* values, size_t n,
                                             JsonSlabAllocator* allocator, bool& flat) {
    auto less = [keys](size_t a, size_t b) {
        return compareKeys(keys[a].data, keys[a].size, keys[b].data, keys[b].size) < 0;
    };
    // Strictly ascending keys need no sorting; a repeated key makes the check fail, so duplicates
    // always go through the sort and the dedup below.
    bool ordered = true;
    for (size_t i = 1; i < n && ordered; ++i) {
        ordered = less(i - 1, i);
    }
    // The positions of the members to take, in key order.
    const size_t kSmall = 16;
    size_t smallIndex[kSmall];
    std::vector<size_t> largeIndex;
    size_t* take = nullptr;
    size_t count = n;
    if (!ordered) {
        if (n <= kSmall) {
            // Small objects are the common case: sorted in place, by
            // insertion, which keeps equal keys in the order read.
            take = smallIndex;
            // Insertion sort of the indices; the strict comparison stops before an equal key, so
            // each new index lands after earlier indices with the same key.
            for (size_t i = 0; i < n; ++i) {
                size_t j = i;
                for (; j > 0 && less(i, take[j - 1]); --j) {
                    take[j] = take[j - 1];
                }
                take[j] = i;
            }
        } else {
            // Larger objects sort an index vector; stable_sort keeps equal keys in reading order
            // as well.
            largeIndex.resize(n);
            take = largeIndex.data();
            std::iota(take, take + n, size_t(0));
            std::stable_sort(take, take + n, less);
        }
        // Of a run of equal keys the last one read wins.
        count = 0;
        // Keeps an index only when the next sorted key is strictly greater, which drops all but
        // the last of each equal run. Example: keys b, a, b sort to indices 1, 0, 2 and keep 1 and
        // 2.
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 == n || less(take[i], take[i + 1])) {
                take[count++] = take[i];
            }
        }
    }
    // Sized for the members actually kept.
    JsonObjectData* o = JsonObjectData::create(count, allocator);
    flat = true;
    try {
        for (size_t i = 0; i < count; ++i) {
            size_t k = ordered ? i : take[i];
            Member* m = new (o->store.first() + i)
                Member(std::piecewise_construct, std::forward_as_tuple(keys[k].data, keys[k].size),
                       std::forward_as_tuple());
            // A key longer than the in-place capacity owns heap memory that freeing a flat
            // object's block would never release, so such a key makes the object non-flat.
            flat = flat && ownsNothing(values[k]) && m->first.capacity() <= kInPlaceKeyCapacity;
            relocate(&m->second, values + k, 1);
            // The source is set to null so the final cleanup finds nothing owned in a taken value.
            values[k].setRawNull();
            ++o->store.size;
        }
    } catch (...) {
        JsonObjectData::release(o);
        throw;
    }
    // Only when duplicates were dropped do values still own something; taken ones are null and
    // destroy does nothing for them.
    if (count != n) {
        // Values of keys read again later.
        for (size_t i = 0; i < n; ++i) {
            values[i].destroy();
            values[i].setRawNull();
        }
    }
    return o;
}

}  // namespace detail

// ---- representation ----

const char* JsonValue::rawString() const {
    // A short string's bytes lie in the value itself.
    if (tag() == kShortString) {
        return reinterpret_cast<const char*>(raw_);
    }
    // Otherwise the first bytes hold a pointer to the LongString header.
    return static_cast<LongString*>(pointerOf(raw_))->chars();
}

size_t JsonValue::rawStringLength() const {
    if (tag() == kShortString) {
        // The spare byte holds how much room is left, not the length: a 3-byte string stores
        // kMaxShortString - 3.
        return kMaxShortString - raw_[kShortSpareByte];
    }
    return static_cast<LongString*>(pointerOf(raw_))->length;
}

// Stores the pointer, zeroes every byte between it and the tag byte, then writes the flat flag and
// the tag.
void JsonValue::setPointer(const void* p, Tag t, bool flat) {
    std::memcpy(raw_, &p, sizeof p);
    std::memset(raw_ + sizeof p, 0, kTagByte - sizeof p);
    raw_[kFlatByte] = flat ? 1 : 0;
    raw_[kTagByte] = t;
}

// Expects a value that owns nothing.
void JsonValue::setStringBytes(const char* s, size_t length, detail::JsonSlabAllocator* allocator) {
    // Texts of up to kMaxShortString bytes are copied into the value; longer ones get a LongString
    // block.
    if (length <= kMaxShortString) {
        std::memcpy(raw_, s, length);
        if (length < kMaxShortString) {
            raw_[length] = 0;
        }
        // Stores the unused room; a full-length string stores 0 here.
        raw_[kShortSpareByte] = static_cast<unsigned char>(kMaxShortString - length);
        raw_[kTagByte] = kShortString;
    } else {
        // The block comes from the allocator when one is given; a slab it reports is recorded in
        // the value after setPointer has written it.
        LongString* ls = newLongString(s, length, allocator);
        setPointer(ls, kLongString);
        if (ls->slab) {
            JsonValueAccess::setBlockSlab(*this, ls->slab);
        }
    }
}

// Releases what the value owns but leaves its bytes as they were; every caller resets the value
// afterwards (setRawNull, or overwriting it).
void JsonValue::destroy() noexcept {
    switch (tag()) {
        case kLongString:
            freeLongString(static_cast<LongString*>(pointerOf(raw_)));
            break;
        case kArray:
        case kObject: {
            TreeReleaser r;
            r.releaseContent(*this);
            r.run();
            break;
        }
        default:
            break;
    }
}

// Short and long strings both report eString; every other tag is its own type code.
int JsonValue::typeCode(unsigned char tag) {
    return tag == kShortString ? static_cast<int>(eString) : static_cast<int>(tag);
}

// Deep copy into `target`, which must own nothing; on failure it owns
// nothing still.
void JsonValue::assignDirect(const JsonValue& source) {
    // Scalars and short strings own nothing, so copying the bytes copies the value.
    switch (source.tag()) {
        case kNumber:
        case kBoolean:
        case kNull:
        case kShortString:
            std::memcpy(raw_, source.raw_, sizeof raw_);
            break;
        case kLongString:
            // The copy gets its own heap block, whatever slab the source used.
            setPointer(newLongString(source.rawString(), source.rawStringLength()), kLongString);
            break;
        case kArray: {
            const JsonArrayData* from = source.arrayData();
            // Sized so every copied element fits in the inline slots.
            JsonArrayData* a = JsonArrayData::create(from->store.size);
            try {
                from->store.forEach(0, from->store.size, [a](const JsonValue& v) {
                    JsonValue* slot = new (a->store.first() + a->store.size) JsonValue;
                    slot->assignDirect(v);
                    // The size grows only after an element was copied, so a failure releases just
                    // the finished copies.
                    ++a->store.size;
                });
            } catch (...) {
                JsonArrayData::release(a);
                throw;
            }
            setPointer(a, kArray);
            break;
        }
        case kObject: {
            const JsonObjectData* from = source.objectData();
            JsonObjectData* o = JsonObjectData::create(from->store.size);
            try {
                for (size_t i = 0; i < from->store.size; ++i) {
                    const Member& m = from->member(i);
                    // Members are copied in position order, which is already key order, so
                    // appending needs no order list and no search.
                    Member* copy = new (o->store.first() + i) Member(
                        std::piecewise_construct, std::forward_as_tuple(m.first), std::forward_as_tuple());
                    // The member is counted before its value is copied; a failed copy leaves that
                    // value owning nothing, so release can free it with the others.
                    ++o->store.size;
                    copy->second.assignDirect(m.second);
                }
            } catch (...) {
                JsonObjectData::release(o);
                throw;
            }
            setPointer(o, kObject);
            break;
        }
        default:
            QEL_REQUIRE_MSG(false, qel::format("Invalid type: %s") % typeCode(source.tag()));
    }
}

// ---- construction ----

JsonValue::JsonValue(bool b) : JsonValue() {
    JsonValueAccess::setBoolean(*this, b);
}

JsonValue::JsonValue(double n) : JsonValue() {
    JsonValueAccess::setNumber(*this, n);
}

// Integers are stored as doubles; an unsigned value above 2^53 may round.
JsonValue::JsonValue(int n) : JsonValue(static_cast<double>(n)) {}

JsonValue::JsonValue(unsigned n) : JsonValue(static_cast<double>(n)) {}

JsonValue::JsonValue(const char* s) : JsonValue() {
    QEL_REQUIRE(s != NULL);
    setStringBytes(s, std::strlen(s));
}

JsonValue::JsonValue(const std::string& s) : JsonValue() {
    // The string is cut at its first zero byte: "ab\0c" gives "ab".
    const void* zero = std::memchr(s.data(), 0, s.size());
    setStringBytes(s.data(), zero ? static_cast<const char*>(zero) - s.data() : s.size());
}

JsonValue::JsonValue(const JsonValue& other) : JsonValue() {
    assignDirect(other);
}

// The representation moves by copying its bytes; the source then holds null, so only one of the
// two owns anything.
JsonValue::JsonValue(JsonValue&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.setRawNull();
}

JsonValue::~JsonValue() {
    destroy();
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    // Self-assignment is a no-op; without the check, swapping with the copy would still work but
    // would copy the whole tree first.
    if (this == &nullValue || this == &other) {
        return *this;
    }
    // The copy is made before anything changes, so a failing copy leaves this value as it was; the
    // old content is freed when `copy` goes out of scope.
    JsonValue copy(other);
    swap(copy);
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this == &nullValue || this == &other) {
        return *this;
    }
    // Taken first: `other` may live inside this value.
    JsonValue taken(std::move(other));
    swap(taken);
    return *this;
}

JsonValue& JsonValue::operator=(bool b) {
    if (this == &nullValue) {
        return *this;
    }
    destroy();
    // Leaves the value owning nothing before setBoolean writes over its bytes.
    setRawNull();
    JsonValueAccess::setBoolean(*this, b);
    return *this;
}

JsonValue& JsonValue::operator=(double n) {
    if (this == &nullValue) {
        return *this;
    }
    destroy();
    setRawNull();
    JsonValueAccess::setNumber(*this, n);
    return *this;
}

JsonValue& JsonValue::operator=(const char* s) {
    if (this == &nullValue) {
        return *this;
    }
    QEL_REQUIRE(s != NULL);
    // Built first: `s` may point into this value's own text.
    JsonValue text(s);
    swap(text);
    return *this;
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Comparing type codes treats short and long strings as one type, so equal text compares equal
    // whichever form holds it.
    int kind = typeCode(tag());
    if (kind != typeCode(other.tag())) {
        return false;
    }
    switch (kind) {
        case eNumber:
            // Doubles compare with ==, so NaN never equals anything and 0.0 equals -0.0.
            return rawNumber() == other.rawNumber();
        case eBoolean:
            return rawBoolean() == other.rawBoolean();
        case eNull:
            return true;
        case eString:
            // Lengths are compared first, so memcmp reads only bytes both strings have.
            return rawStringLength() == other.rawStringLength() &&
                   std::memcmp(rawString(), other.rawString(), rawStringLength()) == 0;
        case eArray: {
            const JsonArrayData* a = arrayData();
            const JsonArrayData* b = other.arrayData();
            if (a->store.size != b->store.size) {
                return false;
            }
            for (size_t i = 0; i < a->store.size; ++i) {
                if (*a->store.slot(i) != *b->store.slot(i)) {
                    return false;
                }
            }
            return true;
        }
        case eObject: {
            const JsonObjectData* a = objectData();
            const JsonObjectData* b = other.objectData();
            if (a->store.size != b->store.size) {
                return false;
            }
            // Both objects keep their members in key order, so equal objects match position by
            // position.
            for (size_t i = 0; i < a->store.size; ++i) {
                const Member& x = a->member(i);
                const Member& y = b->member(i);
                if (x.first != y.first || x.second != y.second) {
                    return false;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

// A byte swap exchanges ownership as well, since values hold no pointers into themselves.
void JsonValue::swap(JsonValue& other) noexcept {
    unsigned char t[sizeof raw_];
    std::memcpy(t, raw_, sizeof raw_);
    std::memcpy(raw_, other.raw_, sizeof raw_);
    std::memcpy(other.raw_, t, sizeof raw_);
}

void JsonValue::setNull() {
    destroy();
    setRawNull();
}

void JsonValue::setArray() {
    // The new array is allocated before the old content is destroyed, so a failed allocation
    // leaves the value unchanged.
    JsonArrayData* a = JsonArrayData::create(0);
    destroy();
    setPointer(a, kArray);
}

void JsonValue::setObject() {
    JsonObjectData* o = JsonObjectData::create(0);
    destroy();
    setPointer(o, kObject);
}

// ---- accessors ----

bool JsonValue::boolean() const {
    QEL_REQUIRE(isBoolean());
    return rawBoolean();
}

double JsonValue::number() const {
    QEL_REQUIRE(isNumber());
    return rawNumber();
}

const char* JsonValue::string() const {
    QEL_REQUIRE(isString());
    return rawString();
}

const char* JsonValue::typeAsString() const {
    switch (typeCode(tag())) {
        case eNumber:
            return "number";
        case eString:
            return "string";
        case eBoolean:
            return "boolean";
        case eArray:
            return "array";
        case eObject:
            return "object";
        case eNull:
            return "null";
        default:
            QEL_REQUIRE_MSG(false, qel::format("Invalid type: %s") % typeCode(tag()));
            return "";
    }
}

size_t JsonValue::size() const {
    if (isArray()) {
        return arrayData()->store.size;
    }
    if (isObject()) {
        return objectData()->store.size;
    }
    QEL_REQUIRE_MSG(false, qel::format("size method is not valid on values of type %s") % typeAsString());
    return 0;
}

JsonValue& JsonValue::front() {
    QEL_JSON_REQUIRE_TEXT(isArray() && arrayData()->store.size != 0, "isArray() && !p->vu.a->empty()");
    return *changingArray()->store.slot(0);
}

const JsonValue& JsonValue::front() const {
    QEL_JSON_REQUIRE_TEXT(isArray() && arrayData()->store.size != 0, "isArray() && !p->vu.a->empty()");
    return *arrayData()->store.slot(0);
}

JsonValue& JsonValue::back() {
    QEL_JSON_REQUIRE_TEXT(isArray() && arrayData()->store.size != 0, "isArray() && !p->vu.a->empty()");
    return *changingArray()->store.slot(arrayData()->store.size - 1);
}

const JsonValue& JsonValue::back() const {
    QEL_JSON_REQUIRE_TEXT(isArray() && arrayData()->store.size != 0, "isArray() && !p->vu.a->empty()");
    return *arrayData()->store.slot(arrayData()->store.size - 1);
}

// ---- lookup ----

const JsonValue& JsonValue::operator[](const char* key) const {
    // Reading never inserts: a non-object, a null key or a missing key all give the shared null.
    if (!isObject() || key == nullptr) {
        return nullValue;
    }
    bool found;
    size_t pos = objectData()->find(key, std::strlen(key), found);
    return found ? objectData()->member(pos).second : nullValue;
}

const JsonValue& JsonValue::operator[](size_t index) const {
    // Indexes at or past the end give the shared null instead of growing the array.
    if (!isArray() || index >= arrayData()->store.size) {
        return nullValue;
    }
    return *arrayData()->store.slot(index);
}

JsonValue& JsonValue::operator[](const char* key) {
    if (isNull()) {
        setObject();
    }
    QEL_REQUIRE(isObject());
    QEL_REQUIRE(key != NULL);
    JsonObjectData* o = changingObject();
    size_t length = std::strlen(key);
    bool found;
    size_t pos = o->find(key, length, found);
    // A missing key is inserted at its sorted position with a null value, so assigning through the
    // result adds the member.
    return found ? o->member(pos).second : o->insert(pos, key, length).second;
}

JsonValue& JsonValue::operator[](size_t index) {
    QEL_REQUIRE(isArray() || isNull());
    // No array reaches this length, and growing to index + 1 would wrap to
    // an empty array (for example an index of size() - 1 on an empty one).
    if (index == std::numeric_limits<size_t>::max()) {
        throw std::length_error("JsonValue index too large");
    }
    // A null value becomes an empty array first.
    if (isNull()) {
        setArray();
    }
    // Writing past the end fills the gap with nulls: index 3 on an empty array resizes to 4 and
    // returns the last slot.
    if (index >= arrayData()->store.size) {
        resize(index + 1);
    }
    return *changingArray()->store.slot(index);
}

JsonValue& JsonValue::element(bool negative, size_t index) {
    // The flag carries the sign of an index that was converted to size_t; negative indexes are
    // refused.
    QEL_JSON_REQUIRE_TEXT(!negative, "index >= 0");
    return (*this)[index];
}

// ---- arrays ----

void JsonValue::push_back(bool b) {
    push_back(JsonValue(b));
}

void JsonValue::push_back(double n) {
    push_back(JsonValue(n));
}

void JsonValue::push_back(const char* s) {
    if (isNull()) {
        setArray();
    }
    QEL_REQUIRE(isArray());
    push_back(JsonValue(s));
}

void JsonValue::push_back(const JsonValue& v) {
    push_back(JsonValue(v));
}

void JsonValue::push_back(JsonValue&& v) {
    if (isNull()) {
        setArray();
    }
    QEL_REQUIRE(isArray());
    detail::SegmentedStore<JsonValue>& store = changingArray()->store;
    // Room is reserved before the move, so a failed reservation leaves `v` untouched.
    store.reserveOne();
    new (store.slot(store.size)) JsonValue(std::move(v));
    ++store.size;
}

void JsonValue::resize(size_t length) {
    resize(length, nullValue);
}

void JsonValue::resize(size_t length, bool fill) {
    resize(length, JsonValue(fill));
}

void JsonValue::resize(size_t length, double fill) {
    resize(length, JsonValue(fill));
}

void JsonValue::resize(size_t length, const char* fill) {
    resize(length, JsonValue(fill));
}

void JsonValue::resize(size_t length, const JsonValue& fill) {
    // The fill may live inside this array: copy it before anything moves.
    JsonValue value(fill);
    if (isNull()) {
        setArray();
    }
    QEL_JSON_REQUIRE_TEXT(isArray(), "vt == eArray");
    detail::SegmentedStore<JsonValue>& store = changingArray()->store;
    // Shrinking destroys from the end: resizing 5 elements to 2 destroys slots 4 and 3.
    while (store.size > length) {
        store.slot(--store.size)->~JsonValue();
    }
    // Each new slot receives its own deep copy of the fill value.
    while (store.size < length) {
        store.reserveOne();
        new (store.slot(store.size)) JsonValue(value);
        ++store.size;
    }
}

// ---- objects ----

Member& JsonValue::ObjectIterator::operator*() const {
    return object_->member(pos_);
}

const Member& JsonValue::ConstObjectIterator::operator*() const {
    return object_->member(pos_);
}

JsonValue::ObjectIterator JsonValue::beginObject() {
    QEL_REQUIRE(isObject());
    return ObjectIterator(changingObject(), 0);
}

JsonValue::ObjectIterator JsonValue::endObject() {
    QEL_REQUIRE(isObject());
    return ObjectIterator(changingObject(), objectData()->store.size);
}

JsonValue::ConstObjectIterator JsonValue::beginObject() const {
    QEL_REQUIRE(isObject());
    return ConstObjectIterator(objectData(), 0);
}

JsonValue::ConstObjectIterator JsonValue::endObject() const {
    QEL_REQUIRE(isObject());
    return ConstObjectIterator(objectData(), objectData()->store.size);
}

// ---- text form ----

std::string JsonValue::toString(bool compact) const {
    std::string out;
    toString(out, compact);
    return out;
}

void JsonValue::toString(std::string& out, bool compact) const {
    JsonSerializator writer;
    writer.setCompact(compact);
    writer.serialize(*this, out);
}

void JsonValue::writeToFile(const cstring& path, Error& error) const {
    writeToFile(path, false, error);
}

void JsonValue::writeToFile(const cstring& path, bool compact, Error& error) const {
    JsonSerializator writer;
    writer.setCompact(compact);
    writer.serializeToFile(*this, path.c_str(), error);
}

// The error is cleared before reading, so after the call it reports only this parse.
void JsonValue::parse(const char* text, Error& error) {
    error.clear();
    JsonDeserializator reader;
    reader.deserialize(text, *this, error);
}

void JsonValue::parseFile(const cstring& path, Error& error) {
    JsonDeserializator reader;
    reader.deserializeFromFile(path.c_str(), *this, error);
}

}  // namespace qel

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace qel {

class Error;
class cstring;

namespace detail {
struct JsonArrayData;
struct JsonObjectData;
struct JsonValueAccess;
class JsonSlabAllocator;
}  // namespace detail

// A JSON document node: null, boolean, number (always double), string,
// array or object. Copies are deep; swapping and moving are constant time.
// Elements and members stay at their address while other elements are
// appended or members inserted, so references to them remain valid.
// Object members are kept in ascending unsigned byte order of their keys.
// Misuse fails a require check (qel::require_failed).
class JsonValue {
public:
    enum ValueType { eNumber = 0, eString = 1, eBoolean = 2, eArray = 3, eObject = 4, eNull = 5 };

    using Member = std::pair<const std::string, JsonValue>;

    class ConstObjectIterator;

    // Walks an object's members in key order. Stays usable (by position)
    // when members are inserted meanwhile, but may then skip or repeat one.
    class ObjectIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        using pointer = Member*;
        using reference = Member&;

        ObjectIterator() = default;
        bool operator==(const ObjectIterator& o) const { return object_ == o.object_ && pos_ == o.pos_; }
        bool operator!=(const ObjectIterator& o) const { return !(*this == o); }
        ObjectIterator& operator++() {
            ++pos_;
            return *this;
        }
        ObjectIterator operator++(int) {
            ObjectIterator old = *this;
            ++pos_;
            return old;
        }
        Member& operator*() const;
        Member* operator->() const { return &**this; }

    private:
        friend class JsonValue;
        friend class ConstObjectIterator;
        ObjectIterator(detail::JsonObjectData* object, size_t pos) : object_(object), pos_(pos) {}
        detail::JsonObjectData* object_ = nullptr;
        size_t pos_ = 0;
    };

    class ConstObjectIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Member;
        using difference_type = std::ptrdiff_t;
        using pointer = const Member*;
        using reference = const Member&;

        ConstObjectIterator() = default;
        ConstObjectIterator(const ObjectIterator& it) : object_(it.object_), pos_(it.pos_) {}
        bool operator==(const ConstObjectIterator& o) const { return object_ == o.object_ && pos_ == o.pos_; }
        bool operator!=(const ConstObjectIterator& o) const { return !(*this == o); }
        ConstObjectIterator& operator++() {
            ++pos_;
            return *this;
        }
        ConstObjectIterator operator++(int) {
            ConstObjectIterator old = *this;
            ++pos_;
            return old;
        }
        const Member& operator*() const;
        const Member* operator->() const { return &**this; }

    private:
        friend class JsonValue;
        ConstObjectIterator(const detail::JsonObjectData* object, size_t pos) : object_(object), pos_(pos) {}
        const detail::JsonObjectData* object_ = nullptr;
        size_t pos_ = 0;
    };

    // The shared null that read-only lookups return when they find nothing.
    // It never changes: assignments to it are ignored.
    static const JsonValue nullValue;

    constexpr JsonValue() noexcept : raw_{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kNull} {}
    JsonValue(bool b);
    JsonValue(double n);
    JsonValue(int n);
    JsonValue(unsigned n);
    // Any other integer type, so that `JsonValue(size)` is not ambiguous.
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    JsonValue(T n) : JsonValue(static_cast<double>(n)) {}
    JsonValue(const char* s);
    // The text up to its first zero byte: every consumer stops there anyway.
    JsonValue(const std::string& s);
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    ~JsonValue();

    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    JsonValue& operator=(bool b);
    JsonValue& operator=(double n);
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    JsonValue& operator=(T n) {
        return *this = static_cast<double>(n);
    }
    JsonValue& operator=(const char* s);

    // Same kind and equal content; numbers compare as doubles (-0 == 0).
    bool operator==(const JsonValue& other) const;
    bool operator!=(const JsonValue& other) const { return !(*this == other); }

    void swap(JsonValue& other) noexcept;
    void setNull();
    void setArray();
    void setObject();

    bool isNull() const { return tag() == kNull; }
    bool isBoolean() const { return tag() == kBoolean; }
    bool isNumber() const { return tag() == kNumber; }
    bool isString() const { return tag() == kLongString || tag() == kShortString; }
    bool isObject() const { return tag() == kObject; }
    bool isArray() const { return tag() == kArray; }

    bool boolean() const;
    double number() const;
    const char* string() const;
    bool boolean(bool def) const { return isBoolean() ? rawBoolean() : def; }
    double number(double def) const { return isNumber() ? rawNumber() : def; }
    const char* string(const char* def) const { return isString() ? rawString() : def; }

    const char* typeAsString() const;
    size_t size() const;

    JsonValue& front();
    const JsonValue& front() const;
    JsonValue& back();
    const JsonValue& back() const;

    // Read-only lookups: nullValue when absent or of another kind.
    const JsonValue& operator[](const char* key) const;
    const JsonValue& operator[](const std::string& key) const { return (*this)[key.c_str()]; }
    const JsonValue& operator[](size_t index) const;
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    const JsonValue& operator[](T index) const {
        return isNegative(index) ? nullValue : (*this)[static_cast<size_t>(index)];
    }

    // Inserting lookups: a null value becomes an object / array first; an
    // absent key is added as null, an index past the end grows the array.
    JsonValue& operator[](const char* key);
    JsonValue& operator[](const std::string& key) { return (*this)[key.c_str()]; }
    JsonValue& operator[](size_t index);
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    JsonValue& operator[](T index) {
        return element(isNegative(index), static_cast<size_t>(index));
    }

    void push_back(bool b);
    void push_back(double n);
    void push_back(const char* s);
    void push_back(const JsonValue& v);
    void push_back(JsonValue&& v);
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    void push_back(T n) {
        push_back(static_cast<double>(n));
    }

    void resize(size_t length);
    void resize(size_t length, bool fill);
    void resize(size_t length, double fill);
    void resize(size_t length, const char* fill);
    void resize(size_t length, const JsonValue& fill);
    template <typename T, typename std::enable_if<std::is_integral<T>::value && !std::is_same<T, bool>::value,
                                                  int>::type = 0>
    void resize(size_t length, T fill) {
        resize(length, static_cast<double>(fill));
    }

    ObjectIterator beginObject();
    ObjectIterator endObject();
    ConstObjectIterator beginObject() const;
    ConstObjectIterator endObject() const;

    // The JSON text: indented (ending with a line feed) unless compact.
    std::string toString(bool compact = false) const;
    void toString(std::string& out, bool compact = false) const;
    void writeToFile(const cstring& path, Error& error) const;
    void writeToFile(const cstring& path, bool compact, Error& error) const;
    // Replace this value by the document in the text / file; on failure the
    // value is unchanged and the failure goes to `error` (or is thrown when
    // it is qel::throwOnError).
    void parse(const char* text, Error& error);
    void parseFile(const cstring& path, Error& error);

private:
    friend struct detail::JsonValueAccess;

    // Storage kinds; the first six are the ValueType codes. Strings of up to
    // kMaxShortString bytes live inside the value itself.
    enum Tag : unsigned char {
        kNumber = eNumber,
        kLongString = eString,
        kBoolean = eBoolean,
        kArray = eArray,
        kObject = eObject,
        kNull = eNull,
        kShortString = 6
    };
    static const size_t kMaxShortString = 14;
    static const size_t kTagByte = 15;
    static const size_t kShortSpareByte = 14;
    static const size_t kFlatByte = 8;

    unsigned char tag() const { return raw_[kTagByte]; }
    void setRawNull() {
        for (unsigned char& b : raw_) {
            b = 0;
        }
        raw_[kTagByte] = kNull;
    }
    double rawNumber() const {
        double n;
        std::memcpy(&n, raw_, sizeof n);
        return n;
    }
    bool rawBoolean() const { return raw_[0] != 0; }
    const char* rawString() const;
    size_t rawStringLength() const;
    detail::JsonArrayData* arrayData() const {
        detail::JsonArrayData* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    detail::JsonObjectData* objectData() const {
        detail::JsonObjectData* p;
        std::memcpy(&p, raw_, sizeof p);
        return p;
    }
    void setPointer(const void* p, Tag t, bool flat = false);
    // A container none of whose slots owns anything outside the container's
    // block (no container, no long string, no long key), so that freeing it
    // needs no walk over them. Set when one is built from read values; every
    // access that may change a slot clears it.
    bool isFlatContainer() const { return raw_[kFlatByte] != 0; }
    detail::JsonArrayData* changingArray() {
        raw_[kFlatByte] = 0;
        return arrayData();
    }
    detail::JsonObjectData* changingObject() {
        raw_[kFlatByte] = 0;
        return objectData();
    }
    void setStringBytes(const char* s, size_t length, detail::JsonSlabAllocator* allocator = nullptr);
    void destroy() noexcept;
    void assignDirect(const JsonValue& source);
    JsonValue& element(bool negative, size_t index);
    template <typename T>
    static bool isNegative(T n) {
        if constexpr (std::is_signed<T>::value) {
            return n < 0;
        } else {
            (void)n;
            return false;
        }
    }
    static int typeCode(unsigned char tag);

    // Bytes 0-7: number, boolean or pointer; a short string fills bytes 0-13
    // with byte 14 holding 14 minus its length (so it doubles as the
    // terminator of a 14-byte string); byte 15 is the Tag. For a container
    // byte 8 is its flat mark; a long string or flat container may hold its
    // slab in bytes 9-14.
    alignas(8) unsigned char raw_[16];
};

inline void swap(JsonValue& a, JsonValue& b) noexcept {
    a.swap(b);
}

}  // namespace qel

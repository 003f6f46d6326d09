/*
 * Stores each property as classic-locale text plus a type name, and converts numbers and booleans
 * in both directions through string streams so the result does not depend on the process locale.
 * Properties keeps its entries in a sorted map. Setters create or overwrite an entry, getters
 * parse the entry's text over a caller default, and PropertyPrefixIterator walks the contiguous
 * run of keys that share a prefix. JSON goes out through toJson, which writes every text as a
 * string member. It comes in through mergeJson and mergeDeviceOverride, which read a top-level
 * object via mergeMembers; that step rewrites number texts so they read back exactly.
 */
#include "properties.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "cstring.h"
#include "error.h"
#include "json/jsonvalue.h"

namespace sysinf {

namespace {

// The classic locale keeps the text free of digit grouping and always uses '.' as the decimal
// point. Floating-point values get the stream's default precision of 6 significant digits, so
// 3.14159265 becomes "3.14159".
template <class T>
std::string formatNumber(T value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// True for empty text or text made only of white space, because skipping leading white space then
// reaches the end of input. For example " \n" gives true and " 7" gives false.
bool isBlank(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> std::ws;
    return in.eof();
}

// Formatted stream input: the longest leading number, 0 when there is none,
// the nearest limit when it is out of range. Blank text leaves `out` alone,
// because the stream would otherwise store 0 there.
template <class T>
void parseNumber(const std::string& text, T& out) {
    if (isBlank(text)) {
        return;
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value = T();
    in >> value;
    out = value;
}

// Cuts at the first NUL byte, so "ab\0cd" keeps "ab". When there is no NUL, find returns npos and
// the whole text is kept.
std::string upToZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// A number from the server as text that reads back as the same value: whole
// numbers in full, others in the shortest form that parses back exactly.
std::string jsonNumberText(double number) {
    // Whole values inside the range print without an exponent, so 3.0 gives "3" and -42.0 gives
    // "-42". The upper bound is exclusive because 2^63 is one above the largest signed 64-bit
    // value.
    const double longMax = 9223372036854775808.0;  // 2^63
    if (std::isfinite(number) && number == std::floor(number) && number >= -longMax && number < longMax) {
        return formatNumber(static_cast<long>(number));
    }
    // Other values try precisions from 6 up to max_digits10 (17 for IEEE double) and take the
    // first text that parses back equal. 0.1 stops at "0.1" with precision 6, 1e20 gives "1e+20",
    // and 1.0/3 needs all 17 digits. At 17 the text is returned even when it does not compare
    // equal, which is what happens to NaN.
    for (int precision = 6; precision <= std::numeric_limits<double>::max_digits10; ++precision) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        out.precision(precision);
        out << number;
        double back = 0.0;
        parseNumber(out.str(), back);
        if (back == number || precision == std::numeric_limits<double>::max_digits10) {
            return out.str();
        }
    }
    return formatNumber(number);
}

// Server-controlled ids become part of a file path: keep them to one plain
// file name inside the directory.
bool isSafeDeviceId(const std::string& id) {
    // ".." anywhere is refused, so "a..b" fails even though every one of its characters is
    // allowed. An empty id is refused too.
    if (id.empty() || id.find("..") != std::string::npos) {
        return false;
    }
    // Only ASCII letters, digits, '.', '_' and '-' pass, so '/' and '\\' make the id fail. "x/y",
    // for example, is rejected.
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '.' && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Booleans are stored as "1" or "0", and get(bool) reads them back through its integer parse.
void PropertyValue::set(bool value) {
    text_ = value ? "1" : "0";
    type_ = "bool";
}

// Signed and unsigned values share the type name "int", and the long variants below likewise share
// "long". Only the text shows the signedness, e.g. 4294967295u stays "4294967295".
void PropertyValue::set(int value) {
    text_ = formatNumber(value);
    type_ = "int";
}

void PropertyValue::set(unsigned int value) {
    text_ = formatNumber(value);
    type_ = "int";
}

void PropertyValue::set(long value) {
    text_ = formatNumber(value);
    type_ = "long";
}

void PropertyValue::set(unsigned long value) {
    text_ = formatNumber(value);
    type_ = "long";
}

void PropertyValue::set(long long value) {
    text_ = formatNumber(value);
    type_ = "long";
}

void PropertyValue::set(unsigned long long value) {
    text_ = formatNumber(value);
    type_ = "long";
}

// Precision 6 applies here, which is why mergeMembers replaces this text afterwards for numbers
// that come from JSON.
void PropertyValue::set(double value) {
    text_ = formatNumber(value);
    type_ = "double";
}

void PropertyValue::set(const std::string& value) {
    text_ = upToZero(value);
    type_ = "string";
}

// A null pointer stores an empty string instead of being dereferenced.
void PropertyValue::set(const char* value) {
    set(std::string(value != nullptr ? value : ""));
}

// Parses the text as a long that starts from the current out, so blank text keeps out as it was.
// "1" and "2" give true. "0" and "abc" give false, and "0.9" reads as 0, which also gives false.
void PropertyValue::get(bool& out) const {
    long number = out ? 1 : 0;
    parseNumber(text_, number);
    out = number != 0;
}

// Parsed as long, then clamped into int's range, so "99999999999" ends as INT_MAX instead of
// wrapping.
void PropertyValue::get(int& out) const {
    long number = out;
    parseNumber(text_, number);
    if (number > std::numeric_limits<int>::max()) {
        number = std::numeric_limits<int>::max();
    } else if (number < std::numeric_limits<int>::min()) {
        number = std::numeric_limits<int>::min();
    }
    out = static_cast<int>(number);
}

void PropertyValue::get(long& out) const {
    parseNumber(text_, out);
}

void PropertyValue::get(double& out) const {
    parseNumber(text_, out);
}

// Each of these starts from false or 0, so a blank text returns that starting value.
bool PropertyValue::toBool() const {
    bool value = false;
    get(value);
    return value;
}

int PropertyValue::toInt() const {
    int value = 0;
    get(value);
    return value;
}

long PropertyValue::toLong() const {
    long value = 0;
    get(value);
    return value;
}

double PropertyValue::toDouble() const {
    double value = 0.0;
    get(value);
    return value;
}

// lower_bound lands on the first key not less than the prefix. In a sorted map every key that
// starts with the prefix follows it in one run, so the first key that does not match ends the
// walk. With prefix "gpu/" over "cpu/count", "gpu/0/name", "gpu/count" and "memory/size", the walk
// visits the two gpu keys. An empty prefix visits every entry.
PropertyPrefixIterator::PropertyPrefixIterator(const Properties& store, std::string prefix)
    : store_(&store), position_(store.entries().lower_bound(prefix)), prefix_(std::move(prefix)) {
    stopUnlessMatching();
}

bool PropertyPrefixIterator::atEnd() const {
    return position_ == store_->entries().end();
}

const std::string& PropertyPrefixIterator::key() const {
    return position_->first;
}

const PropertyValue& PropertyPrefixIterator::value() const {
    return position_->second;
}

// Calling next at the end leaves the iterator at the end.
void PropertyPrefixIterator::next() {
    if (atEnd()) {
        return;
    }
    ++position_;
    stopUnlessMatching();
}

void PropertyPrefixIterator::stopUnlessMatching() {
    // A key shorter than the prefix compares unequal, so a key "gp" under prefix "gpu/" ends the
    // walk.
    if (!atEnd() && position_->first.compare(0, prefix_.size(), prefix_) != 0) {
        position_ = store_->entries().end();
    }
}

// operator[] inserts a default entry with empty text and empty type for a new key. The set call
// then overwrites both fields, so a key set twice keeps only its last value and type.
PropertyValue& Properties::entry(const std::string& key) {
    return entries_[key];
}

void Properties::setBool(const std::string& key, bool value) {
    entry(key).set(value);
}
void Properties::setInt(const std::string& key, int value) {
    entry(key).set(value);
}
void Properties::setInt(const std::string& key, unsigned int value) {
    entry(key).set(value);
}
void Properties::setLong(const std::string& key, long value) {
    entry(key).set(value);
}
void Properties::setLong(const std::string& key, unsigned long value) {
    entry(key).set(value);
}
void Properties::setLong(const std::string& key, long long value) {
    entry(key).set(value);
}
void Properties::setLong(const std::string& key, unsigned long long value) {
    entry(key).set(value);
}
void Properties::setDouble(const std::string& key, double value) {
    entry(key).set(value);
}
void Properties::setString(const std::string& key, const std::string& value) {
    entry(key).set(value);
}

// The default is the starting value handed to get(), so a missing key, or a blank text, returns it
// unchanged.
bool Properties::getBool(const std::string& key, bool defaultValue) const {
    if (const PropertyValue* value = find(key)) {
        value->get(defaultValue);
    }
    return defaultValue;
}

int Properties::getInt(const std::string& key, int defaultValue) const {
    if (const PropertyValue* value = find(key)) {
        value->get(defaultValue);
    }
    return defaultValue;
}

long Properties::getLong(const std::string& key, long defaultValue) const {
    if (const PropertyValue* value = find(key)) {
        value->get(defaultValue);
    }
    return defaultValue;
}

double Properties::getDouble(const std::string& key, double defaultValue) const {
    if (const PropertyValue* value = find(key)) {
        value->get(defaultValue);
    }
    return defaultValue;
}

std::string Properties::getString(const std::string& key, std::string defaultValue) const {
    const PropertyValue* value = find(key);
    return value != nullptr ? value->text() : defaultValue;
}

bool Properties::has(const std::string& key) const {
    return entries_.count(key) != 0;
}

const PropertyValue* Properties::find(const std::string& key) const {
    auto it = entries_.find(key);
    return it != entries_.end() ? &it->second : nullptr;
}

PropertyValue* Properties::find(const std::string& key) {
    auto it = entries_.find(key);
    return it != entries_.end() ? &it->second : nullptr;
}

PropertyPrefixIterator Properties::iterate(const std::string& prefix) const {
    return PropertyPrefixIterator(*this, prefix);
}

// Each text goes in as a JSON string, so numbers and booleans come out quoted, e.g. "memory/size":
// "8". Keys stay flat and keep their slashes.
std::string Properties::toJson(bool compact) const {
    qel::JsonValue root;
    for (const auto& entry : entries_) {
        root[entry.first] = entry.second.text().c_str();
    }
    std::string out;
    root.toString(out, compact);
    return out;
}

namespace {

void mergeMembers(Properties& store, const qel::JsonValue& object) {
    // Server answers are outside input: anything but an object carries no
    // properties and must not stop the caller.
    if (!object.isObject()) {
        return;
    }
    for (auto it = object.beginObject(); it != object.endObject(); ++it) {
        const std::string& key = it->first;
        const qel::JsonValue& member = it->second;
        // Booleans become "1" or "0". Members that are arrays, objects or null are skipped, and
        // keys already in the store that the object does not name are left as they are.
        if (member.isBoolean()) {
            store.setBool(key, member.boolean());
        } else if (member.isNumber()) {
            // setDouble would cut the text to 6 significant digits, so the text is replaced with
            // the exact form from jsonNumberText while the type stays "double". find cannot miss
            // here, because setDouble has just created or updated the key.
            store.setDouble(key, member.number());
            PropertyValue* value = store.find(key);
            value->text() = jsonNumberText(member.number());
        } else if (member.isString()) {
            store.setString(key, member.string());
        }
    }
}

}  // namespace

// The parse error is not examined. Whatever the parse leaves in document decides, through
// mergeMembers, whether anything is stored.
void Properties::mergeJson(const std::string& json) {
    qel::JsonValue document;
    qel::Error error;
    document.parse(json.c_str(), error);
    mergeMembers(*this, document);
}

// directory is prepended exactly as given, so it needs its trailing separator: "/data/over/" with
// id "abc" reads "/data/over/abc.json". A missing or refused id, or a file whose parse sets the
// error, changes nothing.
void Properties::mergeDeviceOverride(const std::string& directory) {
    const PropertyValue* id = find("device/id");
    if (id == nullptr || !isSafeDeviceId(id->text())) {
        return;
    }
    const std::string path = directory + id->text() + ".json";
    qel::JsonValue document;
    qel::Error error;
    document.parseFile(qel::cstring(path), error);
    if (error.isSet()) {
        return;
    }
    mergeMembers(*this, document);
}

}  // namespace sysinf

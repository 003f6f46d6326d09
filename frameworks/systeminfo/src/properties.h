#pragma once

#include <map>
#include <string>

namespace sysinf {

// One property: its text and the name of the type it was last set from.
// Only the text is ever read back; the type name travels along with it.
class PropertyValue {
public:
    std::string& text() { return text_; }
    const std::string& text() const { return text_; }
    std::string& type() { return type_; }
    const std::string& type() const { return type_; }

    void set(bool value);
    void set(int value);
    void set(unsigned int value);
    void set(long value);
    void set(unsigned long value);
    void set(long long value);
    void set(unsigned long long value);
    void set(double value);
    void set(const std::string& value);
    void set(const char* value);

    // Parse the text into `out`; a text of nothing but white space leaves it
    // as it was, one that does not begin with a number gives 0.
    void get(bool& out) const;
    void get(int& out) const;
    void get(long& out) const;
    void get(double& out) const;

    // As get() starting from false / 0.
    bool toBool() const;
    int toInt() const;
    long toLong() const;
    double toDouble() const;

private:
    std::string text_;
    std::string type_;
};

class Properties;

// The entries whose keys start with a prefix, in ascending key order. The
// store must outlive the iterator and stay unchanged while it is used.
class PropertyPrefixIterator {
public:
    PropertyPrefixIterator(const Properties& store, std::string prefix);

    bool atEnd() const;
    const std::string& key() const;
    const PropertyValue& value() const;
    void next();

private:
    void stopUnlessMatching();

    const Properties* store_;
    std::map<std::string, PropertyValue>::const_iterator position_;
    std::string prefix_;
};

// The flat typed description of the machine, addressed by "/"-separated keys,
// and its JSON form exchanged with the server.
class Properties {
public:
    using Map = std::map<std::string, PropertyValue>;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setInt(const std::string& key, unsigned int value);
    void setLong(const std::string& key, long value);
    void setLong(const std::string& key, unsigned long value);
    void setLong(const std::string& key, long long value);
    void setLong(const std::string& key, unsigned long long value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);

    bool getBool(const std::string& key, bool defaultValue) const;
    int getInt(const std::string& key, int defaultValue) const;
    long getLong(const std::string& key, long defaultValue) const;
    double getDouble(const std::string& key, double defaultValue) const;
    // The text also when it is empty; the default only for a missing key.
    std::string getString(const std::string& key, std::string defaultValue) const;

    bool has(const std::string& key) const;
    const PropertyValue* find(const std::string& key) const;
    PropertyValue* find(const std::string& key);

    PropertyPrefixIterator iterate(const std::string& prefix = std::string()) const;

    // One flat object, every value as a JSON string; an empty store gives null.
    std::string toJson(bool compact) const;
    // Stores the scalar members of a top-level object. Text that does not
    // parse, or parses to anything but an object, changes nothing.
    void mergeJson(const std::string& json);
    // Merges <directory><device/id>.json when "device/id" names a file safely.
    void mergeDeviceOverride(const std::string& directory);

    const Map& entries() const { return entries_; }

private:
    PropertyValue& entry(const std::string& key);

    Map entries_;
};

}  // namespace sysinf

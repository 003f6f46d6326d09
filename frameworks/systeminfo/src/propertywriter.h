#pragma once

#include <string>
#include <vector>

#include "properties.h"
#include "systeminfo.h"

namespace sysinf {

// A copy of `text` without leading and trailing white space.
std::string trim(const std::string& text);

// Writes the leaves that a record's visit presents into a property store,
// one key per leaf, built from the section, list indices and entry names.
// Nested records go through a copy, so a nested visit never changes the
// caller's path.
class PropertyWriter {
public:
    explicit PropertyWriter(Properties& store) : store_(&store) {}

    // Appends one key component, renamed where the report uses another form.
    void pushKey(const std::string& name);
    void popKey() { path_.pop_back(); }
    std::string currentKey() const;

    void operator()(const std::string& name, const std::string& value);
    void operator()(const std::string& name, const char* value) { (*this)(name, std::string(value)); }
    void operator()(const std::string& name, int value);
    void operator()(const std::string& name, long value);
    void operator()(const std::string& name, unsigned long value);
    void operator()(const std::string& name, double value);
    void operator()(const std::string& name, bool value);
    void operator()(const std::string& name, const std::vector<std::string>& value);
    void operator()(const std::string& name, const std::vector<int>& value);
    void operator()(const std::string& name, const std::vector<unsigned long>& value);

    template <class Record>
    void operator()(const std::string& name, const std::vector<Record>& records) {
        pushKey(name);
        (*this)("count", static_cast<unsigned long>(records.size()));
        for (size_t i = 0; i < records.size(); ++i) {
            writeRecord(std::to_string(i), records[i]);
        }
        popKey();
    }

    // A section or list element: interface sections go below "api", and the
    // GL and EGL ones below "features" as well.
    template <class Record>
    void writeRecord(const std::string& name, const Record& record) {
        const size_t depth = path_.size();
        const bool api = isApiSection(name);
        if (api) {
            pushKey("api");
        }
        pushKey(name);
        if (hasFeaturesLevel(name)) {
            pushKey("features");
        }
        record.visit(PropertyWriter(*this));
        path_.resize(depth);
    }

private:
    static bool isApiSection(const std::string& name);
    static bool hasFeaturesLevel(const std::string& name);

    Properties* store_;
    std::vector<std::string> path_;
};

// Writes every section of `info` in report order.
void writeProperties(const SystemInfo& info, PropertyWriter writer);

}  // namespace sysinf

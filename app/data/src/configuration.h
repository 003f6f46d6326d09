#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apidefinition.h"
#include "cellvalue.h"
#include "columntraits.h"

// A device configuration the tests can run on: the graphics processor with
// the APIs found on the machine, or an OpenCL device (combination).
class Configuration {
public:
    std::string getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    std::string getType() const { return type; }
    void setType(const std::string& value) { type = value; }
    std::string getError() const { return error; }
    void setError(const std::string& value) { error = value; }
    int64_t getId() const { return id; }
    void setId(int64_t value) { id = value; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    bool isChecked() const { return checked; }
    void setChecked(bool value) { checked = value; }
    std::vector<tfw::ApiDefinition> getApiDefinitions() const { return apis; }
    void setApiDefinitions(const std::vector<tfw::ApiDefinition>& value) { apis = value; }
    std::vector<std::string> getFeatures() const { return features; }
    // Keeps the features sorted in byte order so that readers can
    // binary-search them or merge them with a test's sorted requirements.
    void setFeatures(const std::vector<std::string>& value);

    // The bitwise OR of the type codes of all APIs.
    int getApiTypes() const;
    // "asset:/config_" followed by the type in lower case.
    std::string getIcon() const;

private:
    std::string name;
    std::string type;
    std::string error;
    std::vector<tfw::ApiDefinition> apis;
    std::vector<std::string> features;
    // Set by the owner; -1 until then.
    int64_t id = -1;
    bool enabled = true;
    bool checked = false;
};

template <>
struct ColumnTraits<Configuration> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const Configuration& row, int column);
};

#pragma once

#include <cstdint>
#include <string>

#include "cellvalue.h"
#include "columntraits.h"

// One benchmark run. Its id is its start time in milliseconds since the Unix
// epoch; -1 stands for the pseudo-session of the best results.
class Session {
public:
    int64_t getId() const { return id; }
    void setId(int64_t value) { id = value; }
    std::string getConfigurationName() const { return configurationName; }
    void setConfigurationName(const std::string& value) { configurationName = value; }
    bool isFinished() const { return finished; }
    void setFinished(bool value) { finished = value; }

    // "BestResults" for id -1, else the local start time to the second.
    std::string getTitle() const;

private:
    int64_t id = 0;
    std::string configurationName;
    bool finished = false;
};

template <>
struct ColumnTraits<Session> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const Session& row, int column);
};

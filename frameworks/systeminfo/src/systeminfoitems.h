#pragma once

#include <string>
#include <utility>
#include <vector>

#include "systeminfo.h"
#include "systeminfoitem.h"

namespace sysinf {

// Where one build of the information page rows goes.
struct SystemInfoItemSink {
    SystemInfoItemSink(std::vector<SystemInfoItem>& items, std::string imagePath)
        : items(items), imagePath(std::move(imagePath)) {}

    std::vector<SystemInfoItem>& items;
    std::string imagePath;
};

// Turns the entries of a record's visit into the summary lines and typed
// attributes of one row.
class SystemInfoItemBuilder {
public:
    explicit SystemInfoItemBuilder(SystemInfoItem& item) : item_(&item) {}

    void operator()(const std::string& name, const std::string& value);
    void operator()(const std::string& name, const char* value) { (*this)(name, std::string(value)); }
    void operator()(const std::string& name, bool value);
    void operator()(const std::string& name, int value);
    void operator()(const std::string& name, long value);
    void operator()(const std::string& name, unsigned long value);
    void operator()(const std::string& name, double value);
    void operator()(const std::string& name, const std::vector<std::string>& value);
    void operator()(const std::string& name, const std::vector<int>& value);
    void operator()(const std::string& name, const std::vector<unsigned long>& value);

    // Nested records have rows of their own, or none.
    template <class Record>
    void operator()(const std::string&, const std::vector<Record>&) {}

    void addAttribute(const std::string& name, const CellValue& value);

private:
    void setText(const std::string& name, const std::string& text, const CellValue& value);

    SystemInfoItem* item_;
};

// Appends the rows of the information page for `info` to the sink.
void buildSystemInfoItems(const SystemInfo& info, SystemInfoItemSink& sink);
// One row per device of every platform.
void addOpenCLItems(SystemInfoItemSink& sink, const CLInfo& cl);
void addGLItem(SystemInfoItemSink& sink, const std::string& title, const GLInfo& gl);

}  // namespace sysinf

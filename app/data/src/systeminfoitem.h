#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cellvalue.h"
#include "columntraits.h"

// One named, typed detail of a system-information item.
struct SystemInfoAttribute {
    std::string name;
    CellValue value;
};

// One entry of the device information list (the device, a CPU, a GPU, the
// memory, a camera, an OpenCL device, ...) with its details.
struct SystemInfoItem {
    int64_t id = 0;
    // The item's key; it also picks the icon.
    std::string title;
    std::string major;
    std::string minor;
    // Directory of the icon images, the same for every item.
    std::string iconBase;
    std::vector<SystemInfoAttribute> attributes;

    std::string iconPath() const;
    // Every attribute as one JSON object text; "" without attributes.
    std::string attributesJson() const;
    // The flags of feature and camera items as one JSON object text; "" for
    // any other item.
    std::string compactAttributesJson() const;
    // Items shown in compact form, which are never enabled.
    bool isCompactItem() const;
    bool isEnabled() const { return !attributes.empty() && !isCompactItem(); }
};

template <>
struct ColumnTraits<SystemInfoItem> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const SystemInfoItem& row, int column);
};

template <>
struct ColumnTraits<SystemInfoAttribute> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const SystemInfoAttribute& row, int column);
};

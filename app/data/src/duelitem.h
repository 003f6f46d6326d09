#pragma once

#include <cstdint>
#include <string>

#include "cellvalue.h"
#include "columntraits.h"

struct ResultItem;

// One test of a two-device duel; a negative score means that side has none.
struct DuelItem {
    DuelItem() = default;
    DuelItem(const ResultItem& item, double a, double b);

    int64_t id = -1;
    std::string title;
    std::string icon;
    std::string unit;
    double scoreA = -1.0;
    double scoreB = -1.0;
};

template <>
struct ColumnTraits<DuelItem> {
    static int columnCount();
    static const char* columnName(int column);
    static CellValue value(const DuelItem& row, int column);
};

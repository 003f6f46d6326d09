/*
 * Builds the rows of a two-device duel list and shows them as table cells through ColumnTraits, so
 * a ListCursor<DuelItem> can list them; a side with no score reads as a null cell.
 */
#include "duelitem.h"

#include <iterator>

#include "resultitem.h"

namespace {

// The position here is the column index that value switches on, so this list and the cases below
// must stay in step.
const char* const kColumns[] = {"_id", "title", "icon", "unit", "scoreA", "scoreB"};
const int kColumnCount = static_cast<int>(std::size(kColumns));

// NaN fails the comparison as well and reads as no score.
CellValue scoreCell(double score) {
    return score >= 0 ? CellValue::fromFloat(score) : CellValue::null();
}

}  // namespace

DuelItem::DuelItem(const ResultItem& item, double a, double b)
    : id(item.getRowId()),
      title(item.getTitle()),
      icon(item.imageDirectory + "/" + title + ".png"),
      unit(item.getPrimaryUnit()),
      scoreA(a),
      scoreB(b) {}

int ColumnTraits<DuelItem>::columnCount() {
    return kColumnCount;
}

const char* ColumnTraits<DuelItem>::columnName(int column) {
    return columnNameAt(kColumns, column);
}

CellValue ColumnTraits<DuelItem>::value(const DuelItem& row, int column) {
    switch (column) {
        case 0:
            return CellValue::fromInteger(row.id);
        case 1:
            return CellValue::fromString(row.title);
        case 2:
            return CellValue::fromString(row.icon);
        case 3:
            return CellValue::fromString(row.unit);
        case 4:
            return scoreCell(row.scoreA);
        case 5:
            return scoreCell(row.scoreB);
        // Any index outside 0 to 5 reads as null rather than failing.
        default:
            return CellValue::null();
    }
}

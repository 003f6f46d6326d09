/*
 * Presents a service cursor as a Qt list model. setCursor builds roleMap from the fixed role
 * table, keeping only the roles whose column the cursor has. data and flags first move the shared
 * cursor to the index's row with moveTo, then read the mapped column, converted by its cell type
 * in cellValue. The cursor position is state shared by every read, so each read positions it
 * first. The cursor calls back through the CursorCallback methods, which bracket resets and report
 * changes over every row.
 */
#include "cursorlistmodel.h"

#include <cstring>
#include <utility>

#include "cellvalue.h"
#include "pictureicon.h"

namespace {

struct RoleColumn {
    int role;
    const char* column;
};

// Role number and the cursor column it reads, in registration order.
const RoleColumn kRoleTable[] = {
    {Qt::DisplayRole, "title"},
    {Qt::ToolTipRole, "description"},
    {Qt::DecorationRole, "icon"},
    {Qt::CheckStateRole, "isChecked"},
    {CursorListModel::IdRole, "_id"},
    {CursorListModel::IconRole, "icon"},
    {CursorListModel::GroupRole, "group"},
    {CursorListModel::ValueRole, "value"},
    {CursorListModel::MajorRole, "major"},
    {CursorListModel::MinorRole, "minor"},
    {CursorListModel::AttributesJsonRole, "attributesJson"},
    {CursorListModel::RunaloneRole, "isRunalone"},
    {CursorListModel::VariantOfRole, "variantOf"},
    {CursorListModel::PrimaryScoreRole, "primaryScore"},
    {CursorListModel::PrimaryUnitRole, "primaryUnit"},
    {CursorListModel::SecondaryScoreRole, "secondaryScore"},
    {CursorListModel::SecondaryUnitRole, "secondaryUnit"},
    {CursorListModel::ScoreARole, "scoreA"},
    {CursorListModel::ScoreBRole, "scoreB"},
    {CursorListModel::DataRole, "data"},
    {CursorListModel::MetricRole, "metric"},
    {CursorListModel::UnitRole, "unit"},
    {CursorListModel::IncompatibilityTextRole, "incompatibilityText"},
    {CursorListModel::ApiRole, "api"},
};

// Pictures that ship inside the program are named "asset:/name.png" by the
// service; the embedded resources know them as ":/name.png".
QString iconPath(QString text) {
    // For example "asset:/cpu.png" becomes ":/cpu.png"; any other text, such as a file path, comes
    // back unchanged.
    const QLatin1String assetPrefix("asset:");
    if (text.startsWith(assetPrefix)) {
        text.replace(0, assetPrefix.size(), QLatin1String(":"));
    }
    return text;
}

}  // namespace

std::shared_ptr<Cursor> adoptCursor(Cursor* cursor) {
    if (cursor == nullptr) {
        return nullptr;
    }
    // The deleter calls close() instead of delete, so the last shared owner ends the cursor
    // through its own call.
    return std::shared_ptr<Cursor>(cursor, [](Cursor* owned) { owned->close(); });
}

CursorListModel::CursorListModel(QObject* parent) : QAbstractListModel(parent) {}

CursorListModel::~CursorListModel() {
    // The cursor may outlive this model in other hands.
    if (cursor) {
        // Unhooking the callback keeps a cursor that another owner keeps alive from calling into a
        // destroyed model.
        cursor->setCallback(nullptr);
    }
}

void CursorListModel::setCursor(const std::shared_ptr<Cursor>& newCursor) {
    // The reset begins before the old cursor is unhooked and the role map is rebuilt, so views
    // never read rows while cursor and roleMap disagree.
    beginResetModel();
    if (cursor) {
        cursor->setCallback(nullptr);
    }
    cursor = newCursor;
    roleMap.clear();
    if (cursor) {
        cursor->setCallback(this);
        // DecorationRole and IconRole both read "icon". data turns the first into a picture and
        // returns the second as the raw cell.
        for (const RoleColumn& entry : kRoleTable) {
            const int column = columnOf(entry.column);
            if (column >= 0) {
                roleMap.insert(entry.role, column);
            }
        }
    }
    endResetModel();
}

int CursorListModel::rowCount(const QModelIndex&) const {
    return cursor ? cursor->getCount() : 0;
}

QVariant CursorListModel::data(const QModelIndex& index, int role) const {
    if (!moveTo(index)) {
        return QVariant();
    }
    // A role outside the table, or one whose column this cursor lacks, gives an invalid value.
    const auto mapped = roleMap.constFind(role);
    if (mapped == roleMap.constEnd()) {
        return QVariant();
    }
    const int column = mapped.value();
    switch (role) {
        case Qt::DecorationRole:
            return pictureIcon(iconPath(cellText(column)));
        case Qt::CheckStateRole:
            return static_cast<int>(cursor->getBool(column) ? Qt::Checked : Qt::Unchecked);
        default:
            return cellValue(column);
    }
}

Qt::ItemFlags CursorListModel::flags(const QModelIndex& index) const {
    if (!moveTo(index)) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags result = Qt::NoItemFlags;
    const int enabled = columnOf("isEnabled");
    // A missing or null "isEnabled" column counts as enabled; only an explicit false disables the
    // row.
    if (enabled < 0 || cursor->isNull(enabled) || cursor->getBool(enabled)) {
        result |= Qt::ItemIsEnabled;
    }
    const int checked = columnOf("isChecked");
    // The row is checkable only when it has a non-null "isChecked" value.
    if (checked >= 0 && !cursor->isNull(checked)) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QHash<int, QByteArray> CursorListModel::roleNames() const {
    QHash<int, QByteArray> names;
    if (cursor) {
        for (int column = 0; column < cursor->getColumnCount(); ++column) {
            names.insert(column, QByteArray(cursor->getColumnName(column)));
        }
    }
    return names;
}

void CursorListModel::cursorAboutToChange(int, int) {}

void CursorListModel::cursorChanged(int, int) {
    // The reported range is ignored: every row of column 0 is marked changed, and the empty role
    // list means all roles.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {});
}

void CursorListModel::cursorAboutToReset() {
    beginResetModel();
}

void CursorListModel::cursorReset() {
    endResetModel();
}

QVariant CursorListModel::columnData(const QModelIndex& index, const char* columnName) const {
    if (!moveTo(index)) {
        return QVariant();
    }
    const int column = columnOf(columnName);
    return column < 0 ? QVariant() : cellValue(column);
}

bool CursorListModel::moveTo(const QModelIndex& index) const {
    // Negative rows already make the index invalid, so only rows past the count need this explicit
    // check.
    if (!cursor || !index.isValid() || index.row() >= cursor->getCount()) {
        return false;
    }
    return cursor->moveToPosition(index.row());
}

int CursorListModel::columnOf(const char* name) const {
    // A linear search by exact name, giving -1 when the name is absent. It needs a cursor, which
    // every caller has checked first through moveTo or setCursor.
    for (int column = 0; column < cursor->getColumnCount(); ++column) {
        if (std::strcmp(cursor->getColumnName(column), name) == 0) {
            return column;
        }
    }
    return -1;
}

QVariant CursorListModel::cellValue(int column) const {
    switch (static_cast<CellType>(cursor->getType(column))) {
        case CellType::Integer:
            return static_cast<qlonglong>(cursor->getLong(column));
        case CellType::Float:
            return cursor->getDouble(column);
        case CellType::String:
            return cellText(column);
        // Blobs are read with their length, so zero bytes inside them are kept.
        case CellType::Blob: {
            const char* bytes = nullptr;
            size_t length = 0;
            cursor->getString(column, &bytes, &length);
            return QByteArray(bytes, static_cast<int>(length));
        }
        case CellType::Null:
        default:
            return QVariant();
    }
}

QString CursorListModel::cellText(int column) const {
    const char* bytes = nullptr;
    size_t length = 0;
    cursor->getString(column, &bytes, &length);
    // The text is decoded as UTF-8 with the given length, so it needs no terminating zero.
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

#include "groupproxymodel.h"

#include <algorithm>

#include "cursorlistmodel.h"
#include "uidictionary.h"

namespace {

// A value no group carries, so that the first row always opens a group.
const QString kNoGroup = QStringLiteral("XXX");
const QString kMissingResult = QStringLiteral("Results_NA");

}  // namespace

GroupProxyModel::GroupProxyModel(QObject* parent) : QAbstractTableModel(parent) {}

void GroupProxyModel::setSourceModel(QAbstractItemModel* model) {
    if (source != nullptr) {
        disconnect(source, nullptr, this, nullptr);
    }
    source = model;
    if (source != nullptr) {
        connect(source, &QAbstractItemModel::dataChanged, this, &GroupProxyModel::sourceDataChanged);
        connect(source, &QAbstractItemModel::modelReset, this, &GroupProxyModel::sourceModelReset);
    }
}

void GroupProxyModel::setHideMissingResults(bool hide) {
    hideMissingResults = hide;
}

QModelIndex GroupProxyModel::mapToSource(const QModelIndex& index) const {
    const Cell* cell = cellAt(index);
    return cell != nullptr ? sourceIndex(*cell) : QModelIndex();
}

int GroupProxyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows.size();
}

int GroupProxyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant GroupProxyModel::data(const QModelIndex& index, int role) const {
    const Cell* cell = cellAt(index);
    if (cell == nullptr) {
        return QVariant();
    }
    const QModelIndex origin = sourceIndex(*cell);
    if (!cell->isHeader) {
        return origin.data(role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return QtUI::Dictionary::instance()->translate(
                origin.data(CursorListModel::GroupRole).toString());
        case Qt::CheckStateRole:
            return cell->checkState;
        case CursorListModel::GroupRole:
            return origin.data(CursorListModel::GroupRole);
        case CursorListModel::GroupHeaderRole:
            return true;
        default:
            return QVariant();
    }
}

bool GroupProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const Cell* cell = cellAt(index);
    if (source == nullptr || cell == nullptr) {
        return false;
    }
    if (cell->isHeader) {
        emit setGroupData(index, value, role);
        return true;
    }
    return source->setData(sourceIndex(*cell), value, role);
}

Qt::ItemFlags GroupProxyModel::flags(const QModelIndex& index) const {
    const Cell* cell = cellAt(index);
    if (cell == nullptr) {
        return Qt::NoItemFlags;
    }
    if (!cell->isHeader) {
        return source->flags(sourceIndex(*cell));
    }
    // A header can do what any row under it can: its box changes the whole
    // group, so a group without one enabled row has a header that is not
    // enabled either, whichever of its rows comes first.
    Qt::ItemFlags any = Qt::NoItemFlags;
    for (int row = index.row() + 1; row < rows.size() && !rows[row].isHeader; ++row) {
        any |= source->flags(sourceIndex(rows[row]));
    }
    return any;
}

QHash<int, QByteArray> GroupProxyModel::roleNames() const {
    return source != nullptr ? source->roleNames() : QHash<int, QByteArray>();
}

void GroupProxyModel::sourceDataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
    QVector<Cell> rebuilt = buildRows();
    const bool sameStructure =
        rebuilt.size() == rows.size() &&
        std::equal(rebuilt.begin(), rebuilt.end(), rows.begin(), [](const Cell& a, const Cell& b) {
            return a.sourceRow == b.sourceRow && a.isHeader == b.isHeader;
        });
    // Views keep one widget per row, so rows that come or go need a reset.
    if (!sameStructure) {
        beginResetModel();
        rows = rebuilt;
        endResetModel();
        return;
    }
    rows = rebuilt;
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), roles);
}

void GroupProxyModel::sourceModelReset() {
    beginResetModel();
    rows = buildRows();
    endResetModel();
}

QVector<GroupProxyModel::Cell> GroupProxyModel::buildRows() const {
    QVector<Cell> built;
    if (source == nullptr) {
        return built;
    }
    // Rows without results go before the grouping, so that a header always
    // reads a row that is shown: a group keeps its heading while any of its
    // rows stays, and its rows never slip under the previous group's heading.
    QVariant lastGroup = kNoGroup;
    const int sourceRows = source->rowCount();
    for (int row = 0; row < sourceRows; ++row) {
        const QModelIndex origin = source->index(row, 0);
        if (hideMissingResults && origin.data(CursorListModel::MajorRole).toString() == kMissingResult) {
            continue;
        }
        const QVariant group = origin.data(CursorListModel::GroupRole);
        if (group != lastGroup) {
            lastGroup = group;
            built.append({row, 0, true});
        }
        built.append({row, 0, false});
    }

    // Walking backwards, each header sums up the rows up to the next header.
    int counted = 0;
    int checked = 0;
    for (int i = built.size() - 1; i >= 0; --i) {
        Cell& cell = built[i];
        if (!cell.isHeader) {
            ++counted;
            if (sourceIndex(cell).data(Qt::CheckStateRole).toInt() == Qt::Checked) {
                ++checked;
            }
            continue;
        }
        cell.checkState =
            checked == counted ? Qt::Checked : (checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
        counted = 0;
        checked = 0;
    }
    return built;
}

const GroupProxyModel::Cell* GroupProxyModel::cellAt(const QModelIndex& index) const {
    if (source == nullptr || !index.isValid() || index.model() != this || index.column() != 0 ||
        index.row() >= rows.size()) {
        return nullptr;
    }
    return &rows[index.row()];
}

QModelIndex GroupProxyModel::sourceIndex(const Cell& cell) const {
    return source->index(cell.sourceRow, 0);
}

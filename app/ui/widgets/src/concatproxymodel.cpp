/*
 * Shows several source models as one flat table. Their rows are stacked in the order they were
 * added, and the table is as wide as the widest source. mapToSource walks the sources, taking each
 * one's row count off the proxy row. data, setData and flags all go through it. Any source change
 * is reported as a change of the whole table, and any source reset as a reset of the proxy. Role
 * names come from the first source alone.
 */
#include "concatproxymodel.h"

#include <algorithm>

ConcatProxyModel::ConcatProxyModel(QObject* parent) : QAbstractTableModel(parent) {}

void ConcatProxyModel::addSourceModel(QAbstractItemModel* model) {
    connect(model, &QAbstractItemModel::dataChanged, this, &ConcatProxyModel::sourceDataChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ConcatProxyModel::sourceModelReset);
    // Adding a source can change the row and column counts, so views are told to start over.
    beginResetModel();
    sources.append(model);
    endResetModel();
}

int ConcatProxyModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    int count = 0;
    // Counts are taken afresh on each call rather than cached, so they follow the sources' current
    // sizes.
    for (const QAbstractItemModel* model : sources) {
        count += model->rowCount();
    }
    return count;
}

int ConcatProxyModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    int count = 0;
    for (const QAbstractItemModel* model : sources) {
        count = std::max(count, model->columnCount());
    }
    return count;
}

QVariant ConcatProxyModel::data(const QModelIndex& index, int role) const {
    const QModelIndex origin = mapToSource(index);
    return origin.isValid() ? origin.data(role) : QVariant();
}

bool ConcatProxyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const QModelIndex origin = mapToSource(index);
    for (QAbstractItemModel* model : sources) {
        // Only the source that owns the mapped index receives the write.
        if (origin.isValid() && origin.model() == model) {
            return model->setData(origin, value, role);
        }
    }
    return false;
}

Qt::ItemFlags ConcatProxyModel::flags(const QModelIndex& index) const {
    const QModelIndex origin = mapToSource(index);
    return origin.isValid() ? origin.flags() : Qt::NoItemFlags;
}

QHash<int, QByteArray> ConcatProxyModel::roleNames() const {
    return sources.isEmpty() ? QHash<int, QByteArray>() : sources.first()->roleNames();
}

void ConcatProxyModel::sourceDataChanged(const QModelIndex&, const QModelIndex&, const QVector<int>& roles) {
    // The source's range is not mapped. For sources of 3 and 2 rows, a change anywhere reports
    // rows 0 to 4.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), roles);
}

void ConcatProxyModel::sourceModelReset() {
    beginResetModel();
    endResetModel();
}

QModelIndex ConcatProxyModel::mapToSource(const QModelIndex& index) const {
    // Indexes from other models are refused rather than mapped.
    if (!index.isValid() || index.model() != this) {
        return QModelIndex();
    }
    // Example: with sources of 3 and 2 rows, proxy row 4 skips the first source (4 ≥ 3, leaving
    // 1), and then maps to row 1 of the second source.
    int row = index.row();
    for (QAbstractItemModel* model : sources) {
        const int count = model->rowCount();
        if (row < count) {
            return model->index(row, index.column());
        }
        row -= count;
    }
    return QModelIndex();
}

#pragma once

#include <QAbstractTableModel>
#include <QVector>

// Shows the rows of several source models one after the other as one model.
// Any change of a source is passed on as a change of the whole table, any
// reset as a reset. Does not own the sources. GUI thread only.
class ConcatProxyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ConcatProxyModel(QObject* parent = nullptr);

    // Sources cannot be removed.
    void addSourceModel(QAbstractItemModel* model);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Those of the first source.
    QHash<int, QByteArray> roleNames() const override;

private slots:
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QVector<int>& roles);
    void sourceModelReset();

private:
    QModelIndex mapToSource(const QModelIndex& index) const;

    QVector<QAbstractItemModel*> sources;
};

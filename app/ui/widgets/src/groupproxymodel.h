#pragma once

#include <QAbstractTableModel>
#include <QVector>

// Puts a header row in front of every run of adjacent source rows that share
// a group (GroupRole); a header's check state sums up the rows under it and
// its flags allow what any of those rows allows.
// Optionally drops rows whose results are missing. Rows sit in column 0;
// column 1 exists but stays empty. Does not own the source. GUI thread only.
class GroupProxyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GroupProxyModel(QObject* parent = nullptr);

    // Rows are built on the source's next reset or change, not here.
    void setSourceModel(QAbstractItemModel* model);
    // Takes effect at the next rebuild.
    void setHideMissingResults(bool hide);
    QModelIndex mapToSource(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A header only reports the request through setGroupData; the new state
    // comes back through the source.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void setGroupData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole);

private slots:
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QVector<int>& roles);
    void sourceModelReset();

private:
    struct Cell {
        int sourceRow = 0;
        // Headers only: 0 none, 1 some, 2 all rows of the group checked.
        int checkState = 0;
        bool isHeader = false;
    };

    QVector<Cell> buildRows() const;
    const Cell* cellAt(const QModelIndex& index) const;
    QModelIndex sourceIndex(const Cell& cell) const;

    QAbstractItemModel* source = nullptr;
    QVector<Cell> rows;
    bool hideMissingResults = false;
};

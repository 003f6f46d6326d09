#pragma once

#include <QModelIndex>
#include <QPointer>

#include "scrollwidget.h"

class QAbstractItemModel;
class DeviceWidget;
class GroupWidget;
class TestWidget;

// Shows an item model as a column of rows, one per model row: a device row
// where role 263 is true, a group header where role 264 is true, else a test
// row. A model reset rebuilds every row; a data change updates rows in
// place. Check changes go back through setData(Qt::CheckStateRole); a test
// box the model refuses springs back, a refused group header ends unchecked.
// Row insertions and removals are not followed: the model must reset.
class ItemScrollWidget : public ScrollWidget {
    Q_OBJECT
public:
    explicit ItemScrollWidget(QWidget* parent = nullptr);

    // Not owned; builds the rows at once.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return itemModel; }

signals:
    void clicked(const QModelIndex& modelIndex);
    // A test row's description was clicked; the index is the row's column 0.
    void descriptionClicked(const QModelIndex& modelIndex);
    // Column 0 for the onscreen result, column 1 for the offscreen one.
    void resultClicked(const QModelIndex& modelIndex);

private slots:
    void modelReset();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onTestToggled(bool checked);
    void onGroupToggled(bool checked);
    void onDeviceToggled(bool checked);
    void onClicked();
    void onDescriptionClicked();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);

private:
    TestWidget* createTestWidget(const QModelIndex& idx);
    GroupWidget* createGroupWidget(const QModelIndex& idx);
    DeviceWidget* createDeviceWidget(const QModelIndex& idx);
    void updateTestWidget(TestWidget* row, const QModelIndex& idx);
    void updateGroupWidget(GroupWidget* row, const QModelIndex& idx);
    void updateDeviceWidget(DeviceWidget* row, const QModelIndex& idx);

    QPointer<QAbstractItemModel> itemModel;
};

#pragma once

#include <QModelIndex>

#include "scrollwidget.h"

class DeviceWidget;
class GroupWidget;
class QAbstractItemModel;
class TestWidget;

// An item model as a list of rows: a DeviceWidget for a configuration row
// (role 263), a GroupWidget for a group header (role 264) and a TestWidget
// for any other row. Rows are rebuilt on a model reset and updated in place
// on data changes; the user's checks go back to the model through setData,
// and a box the model refuses springs back. Row insertions and removals
// are not followed: the model must reset to change the number of rows.
class ItemScrollWidget : public ScrollWidget {
    Q_OBJECT
public:
    explicit ItemScrollWidget(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model);

signals:
    void clicked(QModelIndex modelIndex);
    void descriptionClicked(QModelIndex modelIndex);
    void resultClicked(QModelIndex modelIndex);

private slots:
    void modelReset();
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onTestToggled(bool checked);
    void onGroupToggled(bool checked);
    void onDeviceToggled(bool checked);
    void onClicked();
    void onDescriptionClicked();

private:
    TestWidget* createTestWidget(const QModelIndex& index);
    GroupWidget* createGroupWidget(const QModelIndex& index);
    DeviceWidget* createDeviceWidget(const QModelIndex& index);
    void updateTestWidget(TestWidget* row, const QModelIndex& index);
    void updateGroupWidget(GroupWidget* row, const QModelIndex& index);
    void updateDeviceWidget(DeviceWidget* row, const QModelIndex& index);

    QAbstractItemModel* model = nullptr;
};

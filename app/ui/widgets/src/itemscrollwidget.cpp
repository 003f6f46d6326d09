#include "itemscrollwidget.h"

#include <QAbstractItemModel>

#include "cursorlistmodel.h"
#include "devicewidget.h"
#include "groupwidget.h"
#include "testwidget.h"

namespace {

bool isChecked(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool hasFlag(const QModelIndex& index, Qt::ItemFlag flag) {
    return index.model() != nullptr && index.model()->flags(index).testFlag(flag);
}

QIcon iconOf(const QVariant& value) {
    if (value.canConvert<QIcon>()) {
        return value.value<QIcon>();
    }
    return QIcon();
}

std::string utf8(const QVariant& value) {
    return value.toString().toStdString();
}

}  // namespace

ItemScrollWidget::ItemScrollWidget(QWidget* parent) : ScrollWidget(parent) {}

void ItemScrollWidget::setModel(QAbstractItemModel* newModel) {
    model = newModel;
    modelReset();
    connect(model, &QAbstractItemModel::dataChanged, this, &ItemScrollWidget::onDataChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ItemScrollWidget::modelReset);
}

void ItemScrollWidget::modelReset() {
    if (model == nullptr) {
        return;
    }
    clear();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CursorListModel::ConfigurationRole).toBool()) {
            addWidget(createDeviceWidget(index));
        } else if (index.data(CursorListModel::GroupHeaderRole).toBool()) {
            addWidget(createGroupWidget(index));
        } else {
            addWidget(createTestWidget(index));
        }
    }
}

TestWidget* ItemScrollWidget::createTestWidget(const QModelIndex& index) {
    TestWidget* row = TestWidget::createCheckRow(index.data(Qt::DisplayRole).toString(),
                                                 index.data(Qt::ToolTipRole).toString(), QStringList(), this);
    row->setOnscreenArrowVisible(false);
    row->setOffscreenArrowVisible(false);
    updateTestWidget(row, index);
    connect(row, &TestWidget::toggled, this, &ItemScrollWidget::onTestToggled);
    connect(row, &TestWidget::descriptionClicked, this, &ItemScrollWidget::onDescriptionClicked);
    connect(row, &TestWidget::resultClicked, this, &ItemScrollWidget::resultClicked);
    return row;
}

void ItemScrollWidget::updateTestWidget(TestWidget* row, const QModelIndex& index) {
    const QModelIndex onscreen = index.model() != nullptr ? index.sibling(index.row(), 0) : QModelIndex();
    const QModelIndex offscreen = index.model() != nullptr ? index.sibling(index.row(), 1) : QModelIndex();
    row->setIndex(onscreen);
    // Enabled first: a row that the model disables keeps its box states.
    row->setEnabled(hasFlag(onscreen, Qt::ItemIsEnabled));
    row->updateTitleText(onscreen.data(Qt::DisplayRole).toString());
    row->updateDescriptionText(onscreen.data(Qt::ToolTipRole).toString());
    const bool checkable = hasFlag(onscreen, Qt::ItemIsUserCheckable);
    row->setCheckPanelVisible(checkable);
    row->setOnscreenChecked(isChecked(onscreen));
    row->setResultPanelVisible(!checkable);
    row->setOnscreenResult(onscreen.data(CursorListModel::MajorRole).toString(),
                           onscreen.data(CursorListModel::MinorRole).toString());
    row->setOffscreenCheckVisible(hasFlag(offscreen, Qt::ItemIsUserCheckable));
    row->setOffscreenChecked(isChecked(offscreen));
    row->setOffscreenResultVisible(offscreen.model() != nullptr &&
                                   !hasFlag(offscreen, Qt::ItemIsUserCheckable) &&
                                   offscreen.data(Qt::DisplayRole).isValid());
    row->setOffscreenResult(offscreen.data(CursorListModel::MajorRole).toString(),
                            offscreen.data(CursorListModel::MinorRole).toString());
    row->setIcon(iconOf(onscreen.data(Qt::DecorationRole)));
    row->setIncompatibilityText(onscreen.data(CursorListModel::IncompatibilityTextRole).toString());
}

GroupWidget* ItemScrollWidget::createGroupWidget(const QModelIndex& index) {
    const bool checkable = hasFlag(index, Qt::ItemIsUserCheckable);
    // The first test under the header decides whether there are two columns.
    const bool columns = model->index(index.row() + 1, 1).data(Qt::DisplayRole).isValid();
    const QString title = index.data(Qt::DisplayRole).toString();
    GroupWidget* row = nullptr;
    if (checkable && columns) {
        row = GroupWidget::createCheckableWithColumns(title, this);
    } else if (checkable) {
        row = GroupWidget::createCheckable(title, this);
    } else if (columns) {
        row = GroupWidget::createWithColumns(title, this);
    } else {
        row = GroupWidget::createPlain(title, this);
    }
    connect(row, &GroupWidget::toggled, this, &ItemScrollWidget::onGroupToggled);
    updateGroupWidget(row, index);
    return row;
}

void ItemScrollWidget::updateGroupWidget(GroupWidget* row, const QModelIndex& index) {
    row->setIndex(index);
    row->setChecked(isChecked(index));
}

DeviceWidget* ItemScrollWidget::createDeviceWidget(const QModelIndex& index) {
    auto* row = new DeviceWidget(this);
    updateDeviceWidget(row, index);
    connect(row, &DeviceWidget::toggled, this, &ItemScrollWidget::onDeviceToggled);
    return row;
}

void ItemScrollWidget::updateDeviceWidget(DeviceWidget* row, const QModelIndex& index) {
    row->setIndex(index);
    row->setName(utf8(index.data(Qt::DisplayRole)));
    row->setType(utf8(index.data(Qt::ToolTipRole)));
    row->setComment(utf8(index.data(CursorListModel::MajorRole)));
    row->setChecked(isChecked(index));
    row->setSelectable(hasFlag(index, Qt::ItemIsEnabled));
}

void ItemScrollWidget::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (row >= count()) {
            break;
        }
        const QModelIndex index = model->index(row, 0);
        QWidget* widget = widgetAt(row);
        if (auto* group = qobject_cast<GroupWidget*>(widget)) {
            updateGroupWidget(group, index);
        } else if (auto* test = qobject_cast<TestWidget*>(widget)) {
            updateTestWidget(test, index);
        } else if (auto* device = qobject_cast<DeviceWidget*>(widget)) {
            updateDeviceWidget(device, index);
        }
    }
}

void ItemScrollWidget::onTestToggled(bool onscreenBox) {
    auto* row = qobject_cast<TestWidget*>(sender());
    if (model == nullptr || row == nullptr) {
        return;
    }
    const QModelIndex target = onscreenBox ? row->index() : row->index().sibling(row->index().row(), 1);
    const bool checked = onscreenBox ? row->isOnscreenChecked() : row->isOffscreenChecked();
    if (!model->setData(target, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole)) {
        if (onscreenBox) {
            row->setOnscreenChecked(!checked);
        } else {
            row->setOffscreenChecked(!checked);
        }
    }
}

void ItemScrollWidget::onGroupToggled(bool) {
    auto* row = qobject_cast<GroupWidget*>(sender());
    if (model == nullptr || row == nullptr) {
        return;
    }
    if (!model->setData(row->index(), row->isChecked() ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole)) {
        row->setChecked(false);
    }
}

void ItemScrollWidget::onDeviceToggled(bool checked) {
    auto* row = qobject_cast<DeviceWidget*>(sender());
    if (model == nullptr || row == nullptr) {
        return;
    }
    model->setData(row->index(), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ItemScrollWidget::onClicked() {
    auto* row = qobject_cast<TestWidget*>(sender());
    if (model != nullptr && row != nullptr) {
        emit clicked(row->index());
    }
}

void ItemScrollWidget::onDescriptionClicked() {
    auto* row = qobject_cast<TestWidget*>(sender());
    if (model != nullptr && row != nullptr) {
        emit descriptionClicked(row->index());
    }
}

/*
 * Mirrors an item model as a list of row widgets. Each model reset clears the list and makes one
 * widget per row: a device row where ConfigurationRole is true, else a group row where
 * GroupHeaderRole is true, else a test row. dataChanged only refreshes existing widgets in the
 * changed range, pairing model row r with widgetAt(r), so rows must not come or go without a
 * reset. Toggles from the rows are written back through setData with CheckStateRole, and a refused
 * write puts the row's box back.
 */
#include "itemscrollwidget.h"

#include <QAbstractItemModel>
#include <QIcon>

#include "cursorlistmodel.h"
#include "devicewidget.h"
#include "groupwidget.h"
#include "scoretext.h"
#include "testwidget.h"

namespace {

// The index's cell in another column of the same row; invalid without a model.
QModelIndex columnSibling(const QModelIndex& index, int column) {
    // An index without a model gives an invalid result, which hasFlag reads as no flag and
    // isChecked as unchecked.
    if (index.model() == nullptr) {
        return QModelIndex();
    }
    return index.column() == column ? index : index.sibling(index.row(), column);
}

bool hasFlag(const QModelIndex& index, Qt::ItemFlag flag) {
    return index.model() != nullptr && index.model()->flags(index).testFlag(flag);
}

bool isChecked(const QModelIndex& index) {
    // Only Qt::Checked counts; a partially checked group header reads as unchecked here.
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

std::string utf8Text(const QModelIndex& index, int role) {
    return index.data(role).toString().toStdString();
}

int checkValue(bool checked) {
    return checked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

ItemScrollWidget::ItemScrollWidget(QWidget* parent) : ScrollWidget(parent) {}

void ItemScrollWidget::setModel(QAbstractItemModel* model) {
    if (itemModel != nullptr) {
        disconnect(itemModel, nullptr, this, nullptr);
    }
    itemModel = model;
    // The rows for the new model are built before its signals are connected; a null model returns
    // at once.
    modelReset();
    if (itemModel != nullptr) {
        connect(itemModel, &QAbstractItemModel::dataChanged, this, &ItemScrollWidget::onDataChanged);
        connect(itemModel, &QAbstractItemModel::modelReset, this, &ItemScrollWidget::modelReset);
    }
}

void ItemScrollWidget::modelReset() {
    if (itemModel == nullptr) {
        return;
    }
    clear();
    const int rows = itemModel->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QModelIndex idx = itemModel->index(r, 0);
        QWidget* row = nullptr;
        // ConfigurationRole is tested first, so a row carrying both roles becomes a device row.
        if (idx.data(CursorListModel::ConfigurationRole).toBool()) {
            row = createDeviceWidget(idx);
        } else if (idx.data(CursorListModel::GroupHeaderRole).toBool()) {
            row = createGroupWidget(idx);
        } else {
            row = createTestWidget(idx);
        }
        addWidget(row);
    }
}

void ItemScrollWidget::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (itemModel == nullptr || !topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    // Only row numbers of the range matter: each visited row refreshes both of its cells, whatever
    // columns changed.
    for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
        const QModelIndex idx = itemModel->index(r, 0);
        QWidget* row = widgetAt(r);
        // A widget of none of the three types is left untouched.
        if (auto* group = qobject_cast<GroupWidget*>(row)) {
            updateGroupWidget(group, idx);
        } else if (auto* test = qobject_cast<TestWidget*>(row)) {
            updateTestWidget(test, idx);
        } else if (auto* device = qobject_cast<DeviceWidget*>(row)) {
            updateDeviceWidget(device, idx);
        }
    }
}

// ---------------------------------------------------------------- test rows

TestWidget* ItemScrollWidget::createTestWidget(const QModelIndex& idx) {
    TestWidget* row = TestWidget::createCheckRow(idx.data(Qt::DisplayRole).toString(),
                                                 idx.data(Qt::ToolTipRole).toString(), QStringList(), this);
    // Both arrows start hidden, and nothing in this file shows them again.
    row->setOnscreenArrowVisible(false);
    row->setOffscreenArrowVisible(false);
    updateTestWidget(row, idx);
    connect(row, &TestWidget::toggled, this, &ItemScrollWidget::onTestToggled);
    connect(row, &TestWidget::descriptionClicked, this, &ItemScrollWidget::onDescriptionClicked);
    connect(row, &TestWidget::resultClicked, this, &ItemScrollWidget::resultClicked);
    return row;
}

void ItemScrollWidget::updateTestWidget(TestWidget* row, const QModelIndex& idx) {
    // The given index may be in either column; both cells of the row are fetched from it.
    const QModelIndex idx0 = columnSibling(idx, 0);
    const QModelIndex idx1 = columnSibling(idx, 1);
    row->setIndex(idx0);
    // Enabled first: a disabled row ignores the check states below and keeps
    // those it had.
    row->setEnabled(hasFlag(idx0, Qt::ItemIsEnabled));
    row->updateTitleText(idx0.data(Qt::DisplayRole).toString());
    row->updateDescriptionText(idx0.data(Qt::ToolTipRole).toString());
    // A checkable onscreen cell shows the check panel, and otherwise the result panel, one of the
    // two at a time.
    const bool checkable = hasFlag(idx0, Qt::ItemIsUserCheckable);
    row->setCheckPanelVisible(checkable);
    row->setOnscreenChecked(isChecked(idx0));
    row->setResultPanelVisible(!checkable);
    const ResultTexts onscreen = resultTexts(idx0);
    row->setOnscreenResult(onscreen.major, onscreen.minor);
    row->setOffscreenCheckVisible(hasFlag(idx1, Qt::ItemIsUserCheckable));
    row->setOffscreenChecked(isChecked(idx1));
    // The offscreen result is shown only when column 1 exists, is not checkable and carries
    // display text.
    row->setOffscreenResultVisible(idx1.model() != nullptr && !hasFlag(idx1, Qt::ItemIsUserCheckable) &&
                                   idx1.data(Qt::DisplayRole).isValid());
    const ResultTexts offscreen = resultTexts(idx1);
    row->setOffscreenResult(offscreen.major, offscreen.minor);
    row->setIcon(qvariant_cast<QIcon>(idx0.data(Qt::DecorationRole)));
    row->setIncompatibilityText(idx0.data(CursorListModel::IncompatibilityTextRole).toString());
}

// ---------------------------------------------------------------- group rows

GroupWidget* ItemScrollWidget::createGroupWidget(const QModelIndex& idx) {
    // For a GroupProxyModel header these flags are the union of its rows' flags, so the group is
    // checkable when any of its tests is.
    const bool checkable = hasFlag(idx, Qt::ItemIsUserCheckable);
    // Captions over the columns when the first test of the group has an
    // offscreen cell.
    const bool columns = itemModel->index(idx.row() + 1, 1).data(Qt::DisplayRole).isValid();
    const QString title = idx.data(Qt::DisplayRole).toString();
    // Example: checkable without an offscreen cell gives createCheckable, which shows the picture
    // but no captions.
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
    updateGroupWidget(row, idx);
    return row;
}

void ItemScrollWidget::updateGroupWidget(GroupWidget* row, const QModelIndex& idx) {
    row->setIndex(idx);
    row->setSelectable(hasFlag(idx, Qt::ItemIsEnabled));
    // A group that is only partly checked shows the unchecked picture.
    row->setChecked(isChecked(idx));
}

// ---------------------------------------------------------------- device rows

DeviceWidget* ItemScrollWidget::createDeviceWidget(const QModelIndex& idx) {
    auto* row = new DeviceWidget(this);
    updateDeviceWidget(row, idx);
    connect(row, &DeviceWidget::toggled, this, &ItemScrollWidget::onDeviceToggled);
    return row;
}

void ItemScrollWidget::updateDeviceWidget(DeviceWidget* row, const QModelIndex& idx) {
    row->setIndex(idx);
    // toStdString gives the text as UTF-8.
    row->setName(utf8Text(idx, Qt::DisplayRole));
    row->setType(utf8Text(idx, Qt::ToolTipRole));
    row->setComment(utf8Text(idx, CursorListModel::MajorRole));
    row->setChecked(isChecked(idx));
    row->setSelectable(hasFlag(idx, Qt::ItemIsEnabled));
}

// ---------------------------------------------------------------- write-back

// setData may reset the model, which deletes every row: the sending row is
// touched afterwards only while it still exists.
void ItemScrollWidget::onTestToggled(bool onscreen) {
    const QPointer<TestWidget> row = qobject_cast<TestWidget*>(sender());
    if (itemModel == nullptr || row == nullptr) {
        return;
    }
    // The onscreen box writes to the column 0 cell, the offscreen box to column 1 of the same row.
    const QModelIndex target = onscreen ? row->index() : columnSibling(row->index(), 1);
    const bool now = onscreen ? row->isOnscreenChecked() : row->isOffscreenChecked();
    // A refused write turns the box back to its state before the click, which is !now, but only if
    // the row still exists.
    if (itemModel->setData(target, checkValue(now), Qt::CheckStateRole) || row == nullptr) {
        return;
    }
    if (onscreen) {
        row->setOnscreenChecked(!now);
    } else {
        row->setOffscreenChecked(!now);
    }
}

void ItemScrollWidget::onGroupToggled(bool) {
    const QPointer<GroupWidget> row = qobject_cast<GroupWidget*>(sender());
    if (itemModel == nullptr || row == nullptr) {
        return;
    }
    // On refusal the header shows unchecked whatever its state before the click.
    if (!itemModel->setData(row->index(), checkValue(row->isChecked()), Qt::CheckStateRole) && row) {
        row->setChecked(false);
    }
}

void ItemScrollWidget::onDeviceToggled(bool checked) {
    auto* row = qobject_cast<DeviceWidget*>(sender());
    if (itemModel == nullptr || row == nullptr) {
        return;
    }
    itemModel->setData(row->index(), checkValue(checked), Qt::CheckStateRole);
}

// Turns a row's signal into the model index stored on that row, the column 0 cell.
void ItemScrollWidget::onDescriptionClicked() {
    if (auto* row = qobject_cast<TestWidget*>(sender())) {
        emit descriptionClicked(row->index());
    }
}

// Forwards clicked the same way, with the sending test row's index.
void ItemScrollWidget::onClicked() {
    if (auto* row = qobject_cast<TestWidget*>(sender())) {
        emit clicked(row->index());
    }
}

void ItemScrollWidget::rowsInserted(const QModelIndex&, int, int) {}

void ItemScrollWidget::rowsRemoved(const QModelIndex&, int, int) {}

/*
 * Drives the compare page from three models. The best-result model fills the test list. Selecting
 * a test asks the service for a compare cursor filtered by the search text, and clicking a device
 * asks for a duel cursor. A reset or data change in a model rebuilds that model's widgets. The
 * compare list is built in batches as the user scrolls near its end, below an own-device row that
 * is scaled against the first listed score. The selected test id, its metric and the filter text
 * are shared by the slots.
 */
#include "comparepage.h"

#include <QIcon>
#include <QVBoxLayout>

#include <algorithm>

#include "barbuttons.h"
#include "benchmarkservice.h"
#include "comparewidget.h"
#include "cursorlistmodel.h"
#include "duelwidget.h"
#include "plaintext.h"
#include "scoretext.h"
#include "scrollwidget.h"
#include "selectablescrollwidget.h"
#include "testwidget.h"
#include "ui_comparepage.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

// Compare rows are made this many at a time. With 60 rows, the first pass shows rows 0–24, and two
// scrolls past the threshold add rows 25–49 and then 50–59.
const int kBatchSize = 25;
// A pause in typing this long runs the search.
const int kSearchPauseMs = 200;
// The scroll position, as a fraction of the range, past which the next batch is appended.
const double kLoadMoreAt = 0.9;
// The scale of the own-device bar while no other device is listed.
const double kEmptyListMaximum = 1000.0;
// The device name that stands for this device's own best results.
const char* const kOwnDevice = "own";

QIcon iconOf(const QModelIndex& index) {
    return qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
}

// A score cell without a value means the side has no score.
double scoreOf(const QModelIndex& index, int role) {
    const QVariant value = index.data(role);
    // -1 is the same no-score value that forgetTest gives the own-device row.
    return value.isValid() ? value.toDouble() : -1.0;
}

}  // namespace

ComparePage::ComparePage(QWidget* parent) : QWidget(parent), ui(new Ui::ComparePage) {
    ui->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    if (devicePixelRatioF() > 1.0) {
        ui->loupeLabel->setStyleSheet(
            "QLabel#loupeLabel { border-image: url(:/retina_loupe.png) 0 0 0 0 stretch stretch; }");
    }
    connect(ui->testListWidget, &SelectableScrollWidget::currentItemChanged, this,
            &ComparePage::onTestItemChanged);
    connect(ui->searchLineEdit, &QLineEdit::textEdited, this, &ComparePage::onSearchFilter);
    searchPause.setSingleShot(true);
    searchPause.setInterval(kSearchPauseMs);
    connect(&searchPause, &QTimer::timeout, this, &ComparePage::requestCompareResults);
    connect(ui->duelSectionCloseButton, &QPushButton::clicked, this, &ComparePage::onDuelCloseClicked);
    connect(ui->compareScrollWidget, &ScrollWidget::scrolled, this, &ComparePage::onScrolled);
    connect(ui->compareScrollWidget, &ScrollWidget::resized, this,
            &ComparePage::onCompareScrollWidgetResized);
    ui->duelPanel->hide();
    // Both sides of a duel by the rule of every other score on screen.
    DuelWidget::setDecimals(kScoreDecimals);

    // The row is made in code and inserted at index 0 of the panel's layout, so it sits above the
    // scrolling device rows. It starts with the -1 no-score values.
    ownDeviceRow = CompareWidget::create("YourDevice", QString(), QString(), QIcon(":/retina_device.png"),
                                         nullptr, -1, 0, -1);
    static_cast<QBoxLayout*>(ui->compareListPanel->layout())->insertWidget(0, ownDeviceRow);
    ownDeviceRow->show();

    ui->searchLineEdit->setPlaceholderText(QString());
    localize();
}

ComparePage::~ComparePage() = default;

void ComparePage::setService(BenchmarkService* newService) {
    service = newService;
}

void ComparePage::setResultModel(QAbstractItemModel* model) {
    resultModel = model;
    // Both a data change and a reset rebuild the whole test list.
    connect(model, &QAbstractItemModel::dataChanged, this, &ComparePage::onResultListUpdated);
    connect(model, &QAbstractItemModel::modelReset, this, &ComparePage::onResultListUpdated);
}

void ComparePage::setCompareModel(CursorListModel* model) {
    compareModel = model;
    connect(model, &QAbstractItemModel::dataChanged, this, &ComparePage::onCompareListUpdated);
    connect(model, &QAbstractItemModel::modelReset, this, &ComparePage::onCompareListUpdated);
}

void ComparePage::setDuelModel(CursorListModel* model) {
    duelModel = model;
    connect(model, &QAbstractItemModel::dataChanged, this, &ComparePage::onDuelListUpdated);
    connect(model, &QAbstractItemModel::modelReset, this, &ComparePage::onDuelListUpdated);
}

void ComparePage::showComparePanel() {
    ui->testListWidget->show();
    ui->duelPanel->hide();
}

void ComparePage::showDuelPanel() {
    ui->testListWidget->hide();
    ui->duelPanel->show();
}

void ComparePage::localize() {
    ui->sectionTitleLabel->setText(translateWithArgs("TabCompare"));
    ui->yourDeviceLabel->setText(translateWithArgs(ui->yourDeviceLabel->text()));
    ui->searchLineEdit->setPlaceholderText(translateWithArgs("Search"));
    ui->duelSectionTitleLabel->setText(translateWithArgs("Duel"));
    ui->duelSectionCloseButton->setText(translateWithArgs("Close"));
    fitBarButtons(ui->duelSectionCloseButton, ui->duelSectionHiddenButton);
    ownDeviceRow->localize();
    fitDuelPanel();
}

void ComparePage::onResultListUpdated() {
    ui->testListWidget->clear();
    // A null model leaves the list empty, and the empty case below then forgets the selected test.
    for (int r = 0; resultModel != nullptr && r < resultModel->rowCount(); ++r) {
        const QModelIndex index = resultModel->index(r, 0);
        auto* row = TestWidget::createSelectableRow(index.data(Qt::DisplayRole).toString(),
                                                    index.data(Qt::ToolTipRole).toString(), QStringList(),
                                                    ui->testListWidget);
        row->setIndex(index);
        row->setIcon(iconOf(index));
        ui->testListWidget->addItem(row);
    }
    if (ui->testListWidget->count() == 0) {
        forgetTest();
        return;
    }
    // Keeps a test selected whenever the list has rows.
    ui->testListWidget->setCurrentRow(0);
}

void ComparePage::forgetTest() {
    // The devices of a test that is no longer listed would be stale.
    testId.clear();
    metric.clear();
    ownDeviceRow->setScore(-1, -1);
    ownDeviceRow->setMetric(metric);
    if (compareModel != nullptr) {
        // Drops the cursor, so the compare list no longer shows the devices of the old test.
        compareModel->setCursor(nullptr);
    }
}

void ComparePage::onTestItemChanged(SelectableWidget* current, SelectableWidget*) {
    // A current item that is not a TestWidget is ignored, and the previous test stays selected.
    auto* row = qobject_cast<TestWidget*>(current);
    if (row == nullptr) {
        return;
    }
    const QModelIndex index = row->index();
    // The row's display text also serves as the test id sent to the service.
    testId = index.data(Qt::DisplayRole).toString().toStdString();
    metric = index.data(CursorListModel::PrimaryUnitRole).toString();
    ownDeviceRow->setScore(index.data(CursorListModel::PrimaryScoreRole).toDouble(),
                           index.data(CursorListModel::SecondaryScoreRole).toDouble());
    ownDeviceRow->setMetric(metric);
    requestCompareResults();
}

void ComparePage::onSearchFilter(const QString& text) {
    filter = text.toStdString();
    // Each keystroke restarts the 200 ms timer, so typing "abc" quickly sends one query for "abc"
    // instead of three.
    searchPause.start();
}

void ComparePage::requestCompareResults() {
    // Whatever asks now replaces a search still waiting for its pause.
    searchPause.stop();
    // Without a selected test there is nothing to compare.
    if (service == nullptr || compareModel == nullptr || testId.empty()) {
        return;
    }
    compareModel->setCursor(adoptCursor(service->getCompareResultsPointer(testId.c_str(), filter.c_str())));
}

double ComparePage::listMaximum() const {
    // The first model row sets the scale. For scores 5400 and 3100, the maximum is 5400. An empty
    // or missing model falls back to 1000.
    if (compareModel == nullptr || compareModel->rowCount() == 0) {
        return kEmptyListMaximum;
    }
    return compareModel->index(0).data(CursorListModel::PrimaryScoreRole).toDouble();
}

void ComparePage::onCompareListUpdated() {
    // The scroll widget is cleared first, so appendCompareItems starts again at row 0. The
    // own-device row's maximum is updated first, so it matches the scale of the rows about to be
    // built.
    ui->compareScrollWidget->clear();
    ownDeviceRow->setMaxScore(listMaximum());
    ownDeviceRow->update();
    appendCompareItems();
}

void ComparePage::appendCompareItems() {
    if (compareModel == nullptr) {
        return;
    }
    // Continues from the number of rows already shown, so each call adds at most kBatchSize rows.
    // Once every row is shown, end equals shown and nothing is added.
    const int shown = ui->compareScrollWidget->count();
    const int end = std::min(compareModel->rowCount(), shown + kBatchSize);
    // Every row in a batch shares the scale of the first model row, the same scale as the
    // own-device row.
    const double maximum = listMaximum();
    for (int i = shown; i < end; ++i) {
        const QModelIndex index = compareModel->index(i);
        // Compare rows carry no maker, so every device takes the plain form.
        const QVariant maker = index.data(Qt::ToolTipRole);
        auto* row = CompareWidget::create(
            index.data(Qt::DisplayRole).toString(), maker.isValid() ? maker.toString() : QString(), metric,
            iconOf(index), ui->compareScrollWidget, index.data(CursorListModel::PrimaryScoreRole).toDouble(),
            maximum, index.data(CursorListModel::SecondaryScoreRole).toDouble());
        row->setIndex(index);
        connect(row, &CompareWidget::clicked, this, &ComparePage::onDeviceClicked);
        ui->compareScrollWidget->addWidget(row);
    }
}

void ComparePage::onScrolled(double value) {
    // This fires on every scroll event past 0.9, but each call is bounded by the batch size and
    // stops at the model's row count.
    if (value > kLoadMoreAt) {
        appendCompareItems();
    }
}

void ComparePage::onCompareScrollWidgetResized(const QSize&) {
    ownDeviceRow->resize(ui->compareScrollWidget->size());
}

void ComparePage::onDeviceClicked() {
    // sender() tells which of the rows made at run time was clicked; a call that does not come
    // from a CompareWidget is ignored.
    auto* row = qobject_cast<CompareWidget*>(sender());
    if (row == nullptr || service == nullptr || duelModel == nullptr) {
        return;
    }
    const std::string title = row->index().data(Qt::DisplayRole).toString().toStdString();
    const std::string api = row->index().data(CursorListModel::ApiRole).toString().toStdString();
    // The same API is passed for both sides, so the duel sets this device's best results ("own")
    // against the chosen device under that API.
    duelModel->setCursor(
        adoptCursor(service->getDuelResultsPointer(api.c_str(), kOwnDevice, api.c_str(), title.c_str())));
    ui->otherDeviceLabel->setText(QString::fromStdString(title));
    showDuelPanel();
}

void ComparePage::onDuelListUpdated() {
    // The duel list is rebuilt whole each time; unlike the compare list, it is not batched.
    ui->duelScrollWidget->clear();
    for (int r = 0; duelModel != nullptr && r < duelModel->rowCount(); ++r) {
        const QModelIndex index = duelModel->index(r);
        auto* row = DuelWidget::create(index.data(Qt::DisplayRole).toString(), iconOf(index),
                                       index.data(CursorListModel::UnitRole).toString(), ui->duelScrollWidget,
                                       scoreOf(index, CursorListModel::ScoreARole), 0,
                                       scoreOf(index, CursorListModel::ScoreBRole), 0);
        ui->duelScrollWidget->addWidget(row);
    }
    // The width is recomputed from the new rows, so a longer test name widens the panel.
    fitDuelPanel();
}

void ComparePage::fitDuelPanel() {
    // Both sides' scores and units and the test between them are read
    // whole or not at all: the panel takes from the compare list the width
    // its widest row needs.
    int widest = 0;
    for (int r = 0; r < ui->duelScrollWidget->count(); ++r) {
        widest = qMax(widest, ui->duelScrollWidget->widgetAt(r)->minimumSizeHint().width());
    }
    ui->duelScrollWidget->setMinimumWidth(ui->duelScrollWidget->widthForRows(widest));
}

void ComparePage::onDuelCloseClicked() {
    // Closing returns to the test list; the duel rows stay until the next duel update replaces
    // them.
    showComparePanel();
}

}  // namespace QtUI

#include "resultspage.h"

#include <QAbstractItemModel>

#include "barbuttons.h"
#include "benchmarkservice.h"
#include "cursorlistmodel.h"
#include "fullpicturepath.h"
#include "plaintext.h"
#include "resultshistoryitemwidget.h"
#include "ui_resultspage.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

void replaceCursor(QAbstractItemModel* model, Cursor* cursor) {
    // Wrapped first, so that the cursor is closed even when no model takes it.
    const std::shared_ptr<Cursor> adopted = adoptCursor(cursor);
    if (auto* listModel = qobject_cast<CursorListModel*>(model)) {
        listModel->setCursor(adopted);
    }
}

}  // namespace

ResultsPage::ResultsPage(QWidget* parent) : QWidget(parent), form(new Ui::ResultsPage) {
    form->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    form->subresultsPanel->hide();
    form->descriptionPanel->hide();
    form->diagramPanel->hide();
    form->resultsScrollWidget->setModel(&groupingModel);

    connect(form->resultsHistoryScrollWidget, &SelectableScrollWidget::currentItemChanged, this,
            &ResultsPage::onResultListCurrentItemChanged);
    connect(form->diagramPanel, &ResultDetailPage::closeClicked, this, &ResultsPage::resetPanels);
    connect(form->descriptionPanel, &DescriptionWidget::closeClicked, this, &ResultsPage::resetPanels);
    connect(form->subresultsCloseButton, &QPushButton::clicked, this, &ResultsPage::resetPanels);
    connect(form->resultsScrollWidget, &ItemScrollWidget::resultClicked, this, &ResultsPage::onResultClicked);
    connect(form->resultsScrollWidget, &ItemScrollWidget::descriptionClicked, this,
            &ResultsPage::onDescriptionClicked);
    localize();
}

ResultsPage::~ResultsPage() = default;

void ResultsPage::setService(BenchmarkService* newService) {
    service = newService;
    form->diagramPanel->setService(service);
}

void ResultsPage::setSessionModel(QAbstractItemModel* model) {
    sessionModel = model;
    connect(sessionModel, &QAbstractItemModel::modelReset, this, &ResultsPage::updateSessions);
    updateSessions();
}

void ResultsPage::setResultModel(QAbstractItemModel* model) {
    resultModel = model;
    groupingModel.setSourceModel(resultModel);
}

void ResultsPage::setResultDetailsModel(QAbstractItemModel* model) {
    resultDetailsModel = model;
    form->diagramPanel->setModel(resultDetailsModel);
}

void ResultsPage::selectNewestSessionOnUpdate() {
    selectNewestSession = true;
}

void ResultsPage::localize() {
    form->sectionTitleLabel->setText(QtUI::Dictionary::instance()->translate("TabResults"));
    form->subresultsCloseButton->setText(QtUI::Dictionary::instance()->translate("Close"));
    fitBarButtons(form->subresultsCloseButton, form->subresultsHiddenButton);
    form->descriptionPanel->localize();
    form->diagramPanel->localize();
}

void ResultsPage::updateSessions() {
    SelectableScrollWidget* history = form->resultsHistoryScrollWidget;
    history->blockSignals(true);
    history->clear();
    const int rows = sessionModel != nullptr ? sessionModel->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = sessionModel->index(row, 0);
        // "BestResults" is a key; a session's start time has no entry and
        // shows as it is.
        const QString major = QtUI::Dictionary::instance()->translate(index.data(Qt::DisplayRole).toString());
        const QString minor = index.data(Qt::ToolTipRole).toString();
        auto* item = new ResultsHistoryItemWidget(major, minor, history);
        item->setMajorBold(true);
        item->setIndex(index);
        history->addItem(item);
    }
    history->blockSignals(false);
    // Row 0 is the best results; the sessions follow newest first.
    if (selectNewestSession && rows > 1) {
        history->setCurrentRow(1);
    } else if (!listsSession(shownSessionId)) {
        // The listed session is gone (the history was cleared): its rows
        // would stay blank, so the best results take its place.
        history->setCurrentRow(0);
    }
    selectNewestSession = false;
}

bool ResultsPage::listsSession(long long sessionId) const {
    for (int row = 0; sessionModel != nullptr && row < sessionModel->rowCount(); ++row) {
        if (sessionModel->index(row, 0).data(CursorListModel::IdRole).toLongLong() == sessionId) {
            return true;
        }
    }
    return false;
}

void ResultsPage::onResultListCurrentItemChanged(SelectableWidget* current, SelectableWidget*) {
    auto* item = qobject_cast<ResultsHistoryItemWidget*>(current);
    if (item == nullptr || service == nullptr) {
        return;
    }
    const long long sessionId = item->index().data(CursorListModel::IdRole).toLongLong();
    shownSessionId = sessionId;
    // The best results list every test; a session only those it ran.
    groupingModel.setHideMissingResults(sessionId != -1);
    replaceCursor(resultModel, service->getResultForSessionPointer(sessionId));
}

void ResultsPage::onResultClicked(QModelIndex modelIndex) {
    if (service == nullptr) {
        return;
    }
    const QModelIndex source = groupingModel.mapToSource(modelIndex);
    const long long resultId = source.data(CursorListModel::IdRole).toLongLong();
    // The result id goes first: a cursor that arrives already filled builds
    // its charts at once, and must ask for this result's charts.
    form->diagramPanel->setTitle(source.data(Qt::DisplayRole).toString());
    form->diagramPanel->setResultId(resultId);
    replaceCursor(resultDetailsModel, service->getResultDetailsPointer(resultId));
    showPanel(form->diagramPanel);
}

void ResultsPage::onDescriptionClicked(QModelIndex modelIndex) {
    if (modelIndex == shownDescription) {
        showPanel(form->resultsHistoryScrollWidget);
        return;
    }
    form->descriptionPanel->setTitle(modelIndex.data(Qt::DisplayRole).toString());
    form->descriptionPanel->setDescription(modelIndex.data(Qt::ToolTipRole).toString(), QStringList());
    const QModelIndex source = groupingModel.mapToSource(modelIndex);
    form->descriptionPanel->setPicture(fullPicturePath(source.data(CursorListModel::IconRole).toString()));
    shownDescription = modelIndex;
    showPanel(form->descriptionPanel);
}

void ResultsPage::resetPanels() {
    showPanel(form->resultsHistoryScrollWidget);
}

void ResultsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    resetPanels();
}

void ResultsPage::showPanel(QWidget* panel) {
    form->resultsPanel->setVisible(panel != form->diagramPanel);
    form->subresultsPanel->hide();
    form->resultsHistoryScrollWidget->hide();
    form->descriptionPanel->hide();
    form->diagramPanel->hide();
    panel->show();
    // Judged by the panel's own state, so that it holds while the page itself
    // is hidden.
    if (form->descriptionPanel->isHidden()) {
        shownDescription = QModelIndex();
    }
}

}  // namespace QtUI

#pragma once

#include <QModelIndex>
#include <QWidget>

#include <memory>

#include "groupproxymodel.h"

class BenchmarkService;
class QAbstractItemModel;
class SelectableWidget;

namespace Ui {
class ResultsPage;
}

namespace QtUI {

// The results tab: the session history (best results first, then the
// sessions newest first), the grouped results of the chosen session, and at
// most one side panel: a test's description, or one result's details across
// the whole page. Every time the page is shown it opens on history and
// results. The models belong to the main window. GUI thread only.
class ResultsPage : public QWidget {
    Q_OBJECT
public:
    explicit ResultsPage(QWidget* parent = nullptr);
    ~ResultsPage() override;

    void setService(BenchmarkService* service);
    // Rebuilds the history now and on every reset of the model.
    void setSessionModel(QAbstractItemModel* model);
    // A CursorListModel; a chosen session replaces its cursor.
    void setResultModel(QAbstractItemModel* model);
    // A CursorListModel; an opened result replaces its cursor.
    void setResultDetailsModel(QAbstractItemModel* model);
    // The next history rebuild selects the newest session (after a run).
    void selectNewestSessionOnUpdate();

public slots:
    void localize();
    void onResultListCurrentItemChanged(SelectableWidget* current, SelectableWidget* previous);
    void onResultClicked(QModelIndex modelIndex);
    void onDescriptionClicked(QModelIndex modelIndex);
    void resetPanels();
    void updateSessions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool listsSession(long long sessionId) const;
    void showPanel(QWidget* panel);

    std::unique_ptr<Ui::ResultsPage> form;
    GroupProxyModel groupingModel;
    BenchmarkService* service = nullptr;
    QAbstractItemModel* sessionModel = nullptr;
    QAbstractItemModel* resultModel = nullptr;
    QAbstractItemModel* resultDetailsModel = nullptr;
    QModelIndex shownDescription;
    bool selectNewestSession = false;
    // The session whose results are listed; -1, the best results, at start.
    long long shownSessionId = -1;
};

}  // namespace QtUI

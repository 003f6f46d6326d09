#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>

class BenchmarkService;
class CompareWidget;
class CursorListModel;
class QAbstractItemModel;
class SelectableWidget;

namespace Ui {
class ComparePage;
}

namespace QtUI {

// The tests the user has a best result for; for the selected one, the
// user's own score above the scores of other devices from the compare
// database, best first, with a search field over the device names (searched
// once typing pauses). A click
// on a device opens the duel of this device against that one, test by test.
// The page asks the service for the compare and duel cursors itself.
class ComparePage : public QWidget {
    Q_OBJECT
public:
    explicit ComparePage(QWidget* parent = nullptr);
    ~ComparePage() override;

    // Not owned.
    void setService(BenchmarkService* service);
    // The best results; its cursor is set by the main window.
    void setResultModel(QAbstractItemModel* model);
    // Their cursors are set by this page.
    void setCompareModel(CursorListModel* model);
    void setDuelModel(CursorListModel* model);

    void showComparePanel();
    void showDuelPanel();
    // The next batch of compare rows.
    void appendCompareItems();

public slots:
    void localize();
    void onResultListUpdated();
    void onCompareListUpdated();
    void onDuelListUpdated();
    void onDeviceClicked();
    void onTestItemChanged(SelectableWidget* current, SelectableWidget* previous);
    void onSearchFilter(const QString& filter);
    void onDuelCloseClicked();
    void onScrolled(double value);
    void onCompareScrollWidgetResized(const QSize& size);

private:
    double listMaximum() const;
    void requestCompareResults();
    void forgetTest();
    void fitDuelPanel();

    std::unique_ptr<Ui::ComparePage> ui;
    BenchmarkService* service = nullptr;
    QAbstractItemModel* resultModel = nullptr;
    CursorListModel* compareModel = nullptr;
    CursorListModel* duelModel = nullptr;
    QString metric;
    std::string testId;
    std::string filter;
    CompareWidget* ownDeviceRow = nullptr;
    // Typing restarts it; the search runs once typing pauses, so a query
    // that the next keystroke would replace is never asked.
    QTimer searchPause;
};

}  // namespace QtUI

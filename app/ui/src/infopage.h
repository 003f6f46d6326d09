#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "cursorlistmodel.h"

class BenchmarkService;
class InfoWidget;
class QAbstractItemModel;

namespace Ui {
class InfoPage;
}

namespace QtUI {

// The machine description: one category row per system-information item on
// the left and, for the row the user opened, its attributes as key/value
// lines in a detail panel on the right. Every row is rebuilt from the
// models; the page asks the service only for the attributes of single items.
class InfoPage : public QWidget {
    Q_OBJECT
public:
    explicit InfoPage(QWidget* parent = nullptr);
    ~InfoPage() override;

    // Not owned; set before the system-information model has rows.
    void setService(BenchmarkService* service);
    // Not owned; its resets and changes rebuild the category rows.
    void setSystemInfoModel(QAbstractItemModel* model);

public slots:
    void localize();
    void onInfoClicked();
    void onDetailCloseButtonClicked();
    void updateSystemInfo();
    void updateAttributes();

private:
    void toggleDetailPanel();
    // One divider for the whole list and one for the detail lines.
    void alignTitleColumns();
    void alignDetailColumns();

    std::unique_ptr<Ui::InfoPage> ui;
    // Guarded and forgotten on every rebuild: a new row created at the
    // address of a deleted one must open, not toggle.
    QPointer<InfoWidget> lastOpenedRow;
    BenchmarkService* service = nullptr;
    QAbstractItemModel* systemInfoModel = nullptr;
    CursorListModel attributesModel;
};

}  // namespace QtUI

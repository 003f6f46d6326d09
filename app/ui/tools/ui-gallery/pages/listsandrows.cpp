// Message box, the scroll and selectable lists, and the
// compare, duel and results-history rows, filled from fixture rows.
#include <QApplication>
#include <QIcon>

#include "comparewidget.h"
#include "duelwidget.h"
#include "gallery.h"
#include "messagebox.h"
#include "resultshistoryitemwidget.h"
#include "scrollwidget.h"
#include "selectablescrollwidget.h"
#include "uidictionary.h"

namespace {

// A picture in its plain and double-size forms, as the resources hold them.
QIcon resourceIcon(const QString& name) {
    QIcon icon(":/" + name + ".png");
    icon.addFile(":/retina_" + name + ".png");
    return icon;
}

// A test picture from the folder the program reads: base + "/images".
QIcon testIcon(const QString& testId) {
    return QIcon(QCoreApplication::applicationDirPath() + "/../images/" + testId + ".png");
}

struct CompareFixture {
    const char* name;
    const char* manufacturer;
    double score;
    double fps;
};

const CompareFixture kDevices[] = {
    {"Halden Vanta X9", "Halden Systems", 9840.4, 164.0},
    {"Corvane Quill 15", "Corvane", 7311.2, 121.9},
    {"Miro Slate Pro with a name long enough to wrap", "Miro Devices", 4120.0, 68.7},
    {"Tessel T2", "", 1290.5, 21.5},
    {"Unmeasured Box", "Orrin Labs", -1, 0},
};

struct DuelFixture {
    const char* testId;
    double yours;
    double other;
};

const DuelFixture kDuels[] = {
    {"gl_nightgrid", 1000, 1040},    // a tie
    {"gl_nightgrid31", 1200, 1000},  // you ahead by a fraction
    {"gl_fernwood", 1000, 1050},     // the other ahead by the threshold
    {"gl_alu2", 2500, 1000},         // you ahead by a ratio
    {"gl_tess", -1, 2000},           // no own result
    {"gl_fill2", 812, 2437},         // the other ahead by a ratio
};

}  // namespace

GALLERY_PAGE(message_box_one_button) {
    return grabModal([]() {
        showMessageBox("StabilityTestTitle", "StabilityTestBody", "OK", nullptr, QMessageBox::NoIcon);
    });
}

GALLERY_PAGE(message_box_two_buttons) {
    // A server message: a finished text with markup that must stay text and
    // an address that becomes a link.
    const QString serverMessage =
        QStringLiteral("New drivers <b>2.1</b> & more: see https://example.org/news?a=1&b=2 for details.");
    return grabModal([&]() {
        showMessageBox("SyncLotDialogTitle", serverMessage, "OK", "Cancel", nullptr, QMessageBox::NoIcon);
    });
}

GALLERY_PAGE(compare_widget) {
    auto* list = new ScrollWidget;
    double best = kDevices[0].score;
    CompareWidget* own = CompareWidget::create("YourDevice", QString(), "Frames", resourceIcon("device"),
                                               nullptr, 5230.0, best, 87.2);
    for (const CompareFixture& device : kDevices) {
        CompareWidget* row =
            CompareWidget::create(device.name, device.manufacturer, "Frames", resourceIcon("device"), nullptr,
                                  device.score, best, device.fps);
        list->addWidget(row);
    }
    auto* empty = CompareWidget::create("Reset row", "Orrin Labs", "Frames", QIcon(), nullptr, 100, best, 0);
    empty->reset();
    list->addWidget(empty);
    return grabShown(column({{"own device", own}, {"devices", list}}, 4), QSize(600, 620));
}

GALLERY_PAGE(duel_widget) {
    auto* list = new ScrollWidget;
    for (const DuelFixture& duel : kDuels) {
        list->addWidget(DuelWidget::create(duel.testId, testIcon(duel.testId), "Frames", nullptr, duel.yours,
                                           0, duel.other, 0));
    }
    return grabShown(list, QSize(560, 6 * 118 + 2));
}

GALLERY_PAGE(results_history) {
    auto* list = new SelectableScrollWidget;
    auto names = [](const QStringList& keys) {
        QStringList texts;
        for (const QString& key : keys) {
            texts << QtUI::translateWithArgs(key);
        }
        return texts.join(", ");
    };
    const std::pair<QString, QString> rows[] = {
        {"2026-12-14 16:40", names({"gl_nightgrid", "gl_fernwood"})},
        {"2026-12-13 09:12", ""},
        {"2026-12-01 21:03",
         names({"gl_nightgrid31", "gl_fernwood", "gl_alu2", "gl_tess", "gl_fill2", "gl_driver2"})},
        {"2026-11-30 18:45", ""},
    };
    for (const auto& row : rows) {
        auto* item = new ResultsHistoryItemWidget(row.first, row.second);
        item->setMajorBold(true);
        list->addItem(item);
    }
    static_cast<ResultsHistoryItemWidget*>(list->item(3))->setArrowVisible(true);
    list->setCurrentRow(0);
    return grabShown(list, QSize(410, 260));
}

// The keyboard user must see where the focus is: the bar buttons, the
// round start button, the form fields and buttons each show a frame once
// Tab has brought the focus to them.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

#include "comparepage.h"
#include "customstyle.h"
#include "homepage.h"
#include "optionspage.h"
#include "resultdetailpage.h"
#include "resultspage.h"
#include "widgetfixture.h"

namespace {

int changedPixels(const QImage& before, const QImage& after) {
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            count += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

// Tabs through the page as the user does until the control has the focus.
bool tabTo(QWidget* page, QWidget* control) {
    for (int i = 0; i < 60 && !control->hasFocus(); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Tab);
    }
    return control->hasFocus();
}

using PageMaker = std::function<QWidget*()>;

}  // namespace

Q_DECLARE_METATYPE(PageMaker)

class FocusFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useProgramResources();
        QApplication::setStyle(new CustomStyle);
    }

    void keyboardFocusShowsAFrame_data() {
        QTest::addColumn<PageMaker>("makePage");
        QTest::addColumn<QString>("control");
        QTest::newRow("bar button") << PageMaker([] { return new ResultDetailPage; }) << "closeButton";
        QTest::newRow("start button") << PageMaker([] { return new QtUI::HomePage; }) << "startButton";
        QTest::newRow("form field") << PageMaker([] { return new QtUI::OptionsPage; }) << "userLineEdit";
        QTest::newRow("form button") << PageMaker([] { return new QtUI::OptionsPage; }) << "loginButton";
        QTest::newRow("search field") << PageMaker([] { return new QtUI::ComparePage; }) << "searchLineEdit";
        // The detail panel as the results page holds it, under its style
        // sheet; shown as opening a result shows it.
        QTest::newRow("bar button inside the results page") << PageMaker([] {
            auto* page = new QtUI::ResultsPage;
            page->show();
            page->findChild<QWidget*>("resultsPanel")->hide();
            page->findChild<QWidget*>("resultsHistoryScrollWidget")->hide();
            page->findChild<QWidget*>("diagramPanel")->show();
            return page;
        }) << "diagramPanel/closeButton";
    }
    void keyboardFocusShowsAFrame() {
        QFETCH(PageMaker, makePage);
        QFETCH(QString, control);
        std::unique_ptr<QWidget> page(makePage());
        page->resize(1280, 688);
        page->show();
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QWidget* target = page.get();
        for (const QString& name : control.split('/')) {
            target = target->findChild<QWidget*>(name);
            QVERIFY(target != nullptr);
        }
        QVERIFY(target != nullptr);
        QVERIFY(target->isVisible());

        // The page may give the control the focus when it first shows.
        if (QApplication::focusWidget() != nullptr) {
            QApplication::focusWidget()->clearFocus();
        }
        const QImage unfocused = target->grab().toImage();
        QVERIFY(tabTo(page.get(), target));
        const QImage focused = target->grab().toImage();
        // At least a frame's two long sides change.
        const int frame = 2 * qMax(target->width(), target->height());
        const int changed = changedPixels(unfocused, focused);
        QVERIFY2(changed >= frame, qPrintable(QString("%1 pixels changed").arg(changed)));
    }
};

QTEST_MAIN(FocusFrameTest)
#include "focusframe_test.moc"

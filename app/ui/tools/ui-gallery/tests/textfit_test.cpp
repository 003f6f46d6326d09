// The gallery's text-fit check must find what a user cannot read whole and
// pass what he can: a check that cries wolf is switched off, one that
// misses a cut text lets it ship.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

#include "pushbutton.h"
#include "textfit.h"

namespace {

using Build = std::function<QWidget*()>;

// Plain text keeps cutTexts on its font-metrics measurement; under AutoText, a text that looks
// like markup would be measured as a rich text document instead.
QLabel* label(const QString& text, QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

// A widget with one child of the given geometry.
QWidget* holding(const std::function<QWidget*(QWidget*)>& child, const QRect& geometry,
                 const QSize& size = QSize(400, 200)) {
    auto* top = new QWidget;
    top->resize(size);
    // The child is made with top as its parent and only then placed. Top keeps its 400 by 200 px,
    // so a geometry reaching past that sticks out of it.
    child(top)->setGeometry(geometry);
    return top;
}

// Fits on one line across the whole of its 120 px, not between its margins.
PushButton* pictureButton(const QString& text, QWidget* parent) {
    // With 40 px margins on each side, a 120 px button leaves 40 px across for its text, and
    // cutTexts wraps the text there. A short word stays on one line; a longer text needs more
    // lines than 24 px hold.
    auto* made = new PushButton(parent);
    made->setText(text);
    made->setContentsMargins(40, 0, 40, 0);
    return made;
}

QString longText() {
    return QStringLiteral("A text far wider than the hundred pixels it gets");
}

}  // namespace

// Registered so that the data columns and QFETCH can carry the std::function that builds each
// row's widgets.
Q_DECLARE_METATYPE(Build)

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    // Each row builds its widgets only when the test runs, so every case gets a fresh tree that is
    // shown and then deleted.
    void findsWhatIsCut_data() {
        QTest::addColumn<Build>("build");
        QTest::addColumn<bool>("cut");
        QTest::newRow("label that fits")
            << Build([] { return holding([](QWidget* p) { return label("OK", p); }, QRect(0, 0, 100, 30)); })
            << false;
        QTest::newRow("label too narrow") << Build([] {
            return holding([](QWidget* p) { return label(longText(), p); }, QRect(0, 0, 100, 30));
        }) << true;
        QTest::newRow("label too low")
            << Build([] { return holding([](QWidget* p) { return label("OK", p); }, QRect(0, 0, 100, 6)); })
            << true;
        QTest::newRow("wrapped label with room for its lines") << Build([] {
            return holding(
                [](QWidget* p) {
                    QLabel* made = label(longText(), p);
                    made->setWordWrap(true);
                    return made;
                },
                QRect(0, 0, 120, 120));
        }) << false;
        // Wrapped at 120 px, the long text takes several lines, more than 20 px hold, while the
        // 120 px of height in the row above hold them all.
        QTest::newRow("wrapped label cut after its first line") << Build([] {
            return holding(
                [](QWidget* p) {
                    QLabel* made = label(longText(), p);
                    made->setWordWrap(true);
                    return made;
                },
                QRect(0, 0, 120, 20));
        }) << true;
        // The label is wide enough for its text, but it starts at x 300 in a 400 px parent. Only
        // its first 100 px are shown, so the fault comes from the shown part, not from its room.
        QTest::newRow("label wide enough but out of its parent") << Build([] {
            return holding([](QWidget* p) { return label(longText(), p); }, QRect(300, 0, 400, 30));
        }) << true;
        QTest::newRow("button that fits") << Build([] {
            return holding([](QWidget* p) { return new QPushButton("OK", p); }, QRect(0, 0, 100, 32));
        }) << false;
        QTest::newRow("button too narrow") << Build([] {
            return holding([](QWidget* p) { return new QPushButton(longText(), p); }, QRect(0, 0, 100, 32));
        }) << true;
        // A round picture button wraps its text between its side margins.
        QTest::newRow("picture button, one line between its margins") << Build([] {
            return holding([](QWidget* p) { return pictureButton("Go", p); }, QRect(0, 0, 120, 24));
        }) << false;
        QTest::newRow("picture button wrapped by its margins past its height") << Build([] {
            return holding([](QWidget* p) { return pictureButton("Choose tests", p); }, QRect(0, 0, 120, 24));
        }) << true;
        // Far too small for its text, yet widgets that are not visible are skipped before anything
        // is measured.
        QTest::newRow("hidden label") << Build([] {
            return holding(
                [](QWidget* p) {
                    QLabel* made = label(longText(), p);
                    made->hide();
                    return made;
                },
                QRect(0, 0, 10, 10));
        }) << false;
        // Rows of a list below its view are scrolled away, not cut.
        QTest::newRow("rows below a scroll area's view") << Build([] {
            // Twenty rows are taller than the 100 px view, but inside a viewport the check stops
            // clipping at top and bottom, so none of them is reported.
            auto* top = new QScrollArea;
            top->resize(200, 100);
            auto* rows = new QWidget;
            auto* layout = new QVBoxLayout(rows);
            for (int i = 0; i < 20; ++i) {
                layout->addWidget(label(QStringLiteral("Row %1").arg(i), nullptr));
            }
            top->setWidget(rows);
            top->setWidgetResizable(true);
            return top;
        }) << false;
        QTest::newRow("row wider than a view that does not scroll sideways") << Build([] {
            auto* top = new QScrollArea;
            top->resize(200, 100);
            // With the sideways bar off, the viewport still clips left and right, so the doubled
            // text past the 200 px view counts as cut.
            top->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto* rows = new QWidget;
            auto* layout = new QVBoxLayout(rows);
            layout->addWidget(label(longText() + longText(), nullptr));
            top->setWidget(rows);
            top->setWidgetResizable(true);
            return top;
        }) << true;
    }
    void findsWhatIsCut() {
        QFETCH(Build, build);
        QFETCH(bool, cut);
        std::unique_ptr<QWidget> top(build());
        // Shown and given a round of events so that the widgets count as visible and their layouts
        // have placed them.
        top->show();
        QCoreApplication::processEvents();
        const QStringList faults = cutTexts(top.get());
        // Passes when faults were found for exactly the rows expected to be cut; on failure the
        // faults are printed.
        QVERIFY2(faults.isEmpty() != cut, qPrintable(faults.join("\n")));
    }

    void boxMustSitInsideAndOnTheCentreOfItsWindow_data() {
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("misplaced");
        // The window's centre is (499, 299), and this box has the same centre.
        QTest::newRow("centred") << QRect(300, 250, 400, 100) << false;
        // One pixel to the right puts the box's centre at x 500, inside the one pixel allowed.
        QTest::newRow("a pixel off") << QRect(301, 250, 400, 100) << false;
        // Here the centre is at x 399, a hundred pixels to the left of the window's.
        QTest::newRow("on the screen's centre") << QRect(200, 250, 400, 100) << true;
        QTest::newRow("partly outside") << QRect(50, 250, 400, 100) << true;
    }
    void boxMustSitInsideAndOnTheCentreOfItsWindow() {
        QFETCH(QRect, box);
        QFETCH(bool, misplaced);
        QWidget window;
        window.setGeometry(100, 100, 800, 400);
        QWidget shown;
        // A short title, meant to keep the title-bar width check out of the outcome for these 400
        // px boxes.
        shown.setWindowTitle("OK");
        shown.setGeometry(box);
        const QStringList faults = misplacedBox(&shown, &window);
        QVERIFY2(faults.isEmpty() != misplaced, qPrintable(faults.join("\n")));
    }
};

// Creates the application the widgets need and runs each slot over its data rows. The moc include
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TextFitTest)
#include "textfit_test.moc"

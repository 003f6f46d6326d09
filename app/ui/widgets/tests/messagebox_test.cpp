// Message boxes show texts from the server and from the synchronised
// dictionary as rich text: markup in them must stay text, and only web
// addresses may become links that the box opens.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>

#include "linkrecorder.h"
#include "messagebox.h"
#include "widgetfixture.h"

namespace {

// Once a message box is on screen, runs `inspect` on it and then clicks its
// button of the given object name.
void answerBox(const QString& buttonName, std::function<void(QMessageBox*)> inspect = {}) {
    // showMessageBox blocks in its own event loop, so the answer comes from a timer that polls
    // every 10 ms inside that loop; the timer has no parent and deletes itself once it has acted
    // on a box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=]() {
        // Until the box is up, the active modal widget is null or still hidden, and the timer
        // keeps polling.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (inspect) {
            inspect(box);
        }
        if (auto* button = box->findChild<QPushButton*>(buttonName)) {
            button->click();
        } else {
            box->done(-1);  // so a missing button fails the test instead of hanging it
        }
    });
    // Started before the box exists, because the call that shows it does not return until it is
    // answered.
    timer->start(10);
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useProgramResources(); }

    void linkify_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no address") << "Plain words, nothing else."
                                    << "Plain words, nothing else.";
        QTest::newRow("between words")
            << "See https://example.org/a?b=1 for more"
            << "See <A href=\"https://example.org/a?b=1\">https://example.org/a?b=1</A> for more";
        QTest::newRow("at the start") << "http://example.org now"
                                      << "<A href=\"http://example.org\">http://example.org</A> now";
        QTest::newRow("two, full stop kept inside")
            << "http://a.example and https://b.example."
            << "<A href=\"http://a.example\">http://a.example</A> and "
               "<A href=\"https://b.example.\">https://b.example.</A>";
        QTest::newRow("scheme is case-sensitive") << "HTTP://example.org"
                                                  << "HTTP://example.org";
        QTest::newRow("markup around is escaped")
            << "<b>Update</b> & <script>x</script>"
            << "&lt;b&gt;Update&lt;/b&gt; &amp; &lt;script&gt;x&lt;/script&gt;";
        QTest::newRow("quote in address") << "go https://e.example/\"onmouseover=\"x"
                                          << "go <A href=\"https://e.example/&quot;onmouseover=&quot;x\">"
                                             "https://e.example/&quot;onmouseover=&quot;x</A>";
        QTest::newRow("bracket in address")
            << "https://e.example/a><img src=x>"
            << "<A href=\"https://e.example/a&gt;&lt;img\">https://e.example/a&gt;&lt;img</A>"
               " src=x&gt;";
        QTest::newRow("ampersand in address")
            << "https://e.example/?a=1&b=2"
            << "<A href=\"https://e.example/?a=1&amp;b=2\">https://e.example/?a=1&amp;b=2</A>";
    }
    void linkify() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(linkifyUrls(text), expected);
    }

    // With no reject text the box has a single accept button; its title and body are keys that
    // come back as English text, and accepting returns true.
    void oneButtonBoxAnswersAccept() {
        QStringList buttons;
        QString body;
        answerBox("acceptButton", [&](QMessageBox* box) {
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                buttons << button->objectName() + "=" + button->text();
            }
            body = box->text();
            // The box is kept above other windows and is styled through its accept button's object
            // name.
            QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(box->styleSheet().contains("QPushButton#acceptButton"));
        });
        QVERIFY(
            showMessageBox("StabilityTestTitle", "StabilityTestBody", "OK", nullptr, QMessageBox::NoIcon));
        QCOMPARE(buttons, QStringList{"acceptButton=OK"});
        QVERIFY(body.startsWith("You are about to select a battery test."));
    }

    void twoButtonBox_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accept") << "acceptButton" << true;
        QTest::newRow("reject") << "rejectButton" << false;
    }
    // The return value follows the clicked button, and the title key is shown translated.
    void twoButtonBox() {
        QFETCH(QString, clicked);
        QFETCH(bool, accepted);
        QStringList buttons;
        QString title;
        answerBox(clicked, [&](QMessageBox* box) {
            title = box->windowTitle();
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                buttons << button->objectName() + "=" + button->text();
            }
        });
        bool result = showMessageBox("StabilityTestTitle", "A finished text, no key", "OK", "Cancel", nullptr,
                                     QMessageBox::NoIcon);
        QCOMPARE(result, accepted);
        QCOMPARE(title, QString("Battery Test"));
        // Sorted so the comparison does not depend on the order in which findChildren returns the
        // buttons.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"acceptButton=OK", "rejectButton=Cancel"}));
    }

    // An action that cannot be undone: its button says what it does and is
    // not drawn in the green of a harmless answer.
    void destructiveActionNamesItsButton_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("confirmed") << "acceptButton" << true;
        QTest::newRow("cancelled") << "rejectButton" << false;
    }
    void destructiveActionNamesItsButton() {
        QFETCH(QString, clicked);
        QFETCH(bool, accepted);
        QStringList buttons;
        QColor actionColour;
        answerBox(clicked, [&](QMessageBox* box) {
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                buttons << button->objectName() + "=" + button->text();
            }
            auto* action = box->findChild<QPushButton*>("acceptButton");
            action->resize(100, 32);
            // The button is given a known size so that pixel (50, 2), near the middle of its top
            // edge, falls on its fill; the sample is taken before the click closes the box.
            actionColour = action->grab().toImage().pixelColor(50, 2);
        });
        QCOMPARE(confirmDestructiveAction("ClearHistoryDialogTitle", "ClearHistoryDialogBody",
                                          "ClearHistoryDialogAccept", nullptr),
                 accepted);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"acceptButton=Clear history", "rejectButton=Cancel"}));
        // Red more than twice green means a red-dominant fill, which a green button fails.
        QVERIFY2(actionColour.red() > 2 * actionColour.green(), qPrintable(actionColour.name()));
    }

    // The box sits on the window it is asked over, wherever that window is
    // on the screen, and is as wide as its title and its buttons' texts.
    void boxIsCentredOnItsWindowAndFitsItsTexts() {
        QWidget window;
        // Placed away from the screen origin, so a box centred on the screen or placed at the
        // origin would fail the offset check.
        window.setGeometry(40, 30, 700, 500);
        window.show();
        QRect boxArea;
        QStringList cut;
        int titleWidth = 0;
        answerBox("rejectButton", [&](QMessageBox* box) {
            boxArea = box->frameGeometry();
            QFont bold = box->font();
            bold.setBold(true);
            // The title width is taken in the bold variant of the box font, and the box frame must
            // be wider than it.
            titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                // A button counts as cut when its text needs more horizontal room than its
                // contents rectangle.
                if (button->fontMetrics().horizontalAdvance(button->text()) > button->contentsRect().width()) {
                    cut << button->text();
                }
            }
        });
        confirmDestructiveAction("A title long enough to be cut in a narrow title bar", "Short body.",
                                 "An action named at length", &window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        QVERIFY2(boxArea.width() > titleWidth, qPrintable(QString::number(boxArea.width())));
        // The centres may differ by one pixel either way, to allow for rounding when the sizes
        // differ by an odd amount.
        const QPoint offset = boxArea.center() - window.frameGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void emptyRejectTextStillGivesTwoButtons() {
        int count = 0;
        answerBox("rejectButton",
                  [&](QMessageBox* box) { count = box->findChildren<QPushButton*>().size(); });
        // An empty but non-null reject text still yields a second button, and rejecting returns
        // false.
        QVERIFY(!showMessageBox("t", "b", "OK", QString(""), nullptr, QMessageBox::NoIcon));
        QCOMPARE(count, 2);
    }

    // Only http and https reach the desktop; the label never opens links by
    // itself, so a file: or custom-scheme link in a box goes nowhere.
    void onlyWebLinksAreOpened() {
        LinkRecorder recorder;
        // Every scheme is routed to the recorder, so any attempt to open a link, allowed or not,
        // is seen here and never reaches the desktop.
        for (const char* scheme : {"http", "https", "file", "ftp", "vistrel"}) {
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        }
        bool external = true;
        answerBox("acceptButton", [&](QMessageBox* box) {
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            QVERIFY(label);
            // openExternalLinks must be off; otherwise the label would open links itself and skip
            // the scheme check.
            external = label->openExternalLinks();
            // Emitting linkActivated directly stands for the user clicking each link; only the
            // https one should reach the recorder.
            emit label->linkActivated("file:///etc/passwd");
            emit label->linkActivated("ftp://example.org/x");
            emit label->linkActivated("vistrel://run");
            emit label->linkActivated("https://example.org/news");
        });
        showMessageBox("t", "Read https://example.org/news", "OK", nullptr, QMessageBox::NoIcon);
        QVERIFY(!external);
        QCOMPARE(recorder.opened, QStringList{"https://example.org/news"});
        // openWebLink reports whether it passed the address on: false for file:, true for http,
        // which adds the second recorded entry.
        QVERIFY(!openWebLink("file:///etc/passwd"));
        QVERIFY(openWebLink("http://example.org"));
        QCOMPARE(recorder.opened.size(), 2);
        // The handlers are removed so that later tests fall back to the default opening.
        for (const char* scheme : {"http", "https", "file", "ftp", "vistrel"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    // A dictionary text is shown as text: the synchronised files come from
    // the server as well.
    void translatedTextIsEscapedToo() {
        QString body;
        answerBox("acceptButton", [&](QMessageBox* box) { body = box->text(); });
        // The body is not a key, so it is shown as given, with its markup escaped and its address
        // linked.
        showMessageBox("t", "<img src=x> https://example.org", "OK", nullptr, QMessageBox::NoIcon);
        QCOMPARE(body, QString("&lt;img src=x&gt; <A href=\"https://example.org\">https://example.org</A>"));
    }

    void stayOnTopKeepsOtherFlags() {
        QWidget widget;
        widget.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // setStayOnTop toggles only the stay-on-top hint; the frameless hint and the Dialog window
        // type survive both calls.
        setStayOnTop(&widget, true);
        QVERIFY(widget.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(widget.windowFlags() & Qt::FramelessWindowHint);
        setStayOnTop(&widget, false);
        QVERIFY(!(widget.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(widget.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(widget.windowType(), Qt::Dialog);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "messagebox_test.moc"

// The licence and privacy dialog: its buttons in both forms, the answers
// exec() gives, and links in the texts, which arrive with the synchronised
// dictionary and so must not be followed by the browser itself.
#include <QDesktopServices>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>

#include "euladialog.h"
#include "linkrecorder.h"
#include "support/modalanswer.h"
#include "uidictionary.h"
#include "widgetfixture.h"

class EULADialogTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the program's own resources once before any test, since the licence body checked below
    // is expected to come from them.
    void initTestCase() { useProgramResources(); }

    // Mode 0 is the licence and mode 1 the privacy form. Any other mode, such as 5, gets no title
    // and no body but still the licence's question buttons. The information form only hides the
    // reject button and keeps its text.
    void buttonsAndTexts_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("infoOnly");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<bool>("rejectShown");
        QTest::addColumn<QString>("reject");
        QTest::newRow("licence, information") << 0 << true << "License Agreement"
                                              << "OK" << false << "Decline";
        QTest::newRow("privacy, information") << 1 << true << "Terms of Use"
                                              << "OK" << false << "No";
        QTest::newRow("licence, question") << 0 << false << "License Agreement"
                                           << "Accept" << true << "Decline";
        QTest::newRow("privacy, question") << 1 << false << "Terms of Use"
                                           << "Yes" << true << "No";
        QTest::newRow("unknown mode") << 5 << false << ""
                                      << "Accept" << true << "Decline";
    }
    // For the row "privacy, question", mode 1 with infoOnly false must give the title "Terms of
    // Use", an accept button reading "Yes" and a visible reject button reading "No".
    void buttonsAndTexts() {
        QFETCH(int, mode);
        QFETCH(bool, infoOnly);
        QFETCH(QString, title);
        QFETCH(QString, accept);
        QFETCH(bool, rejectShown);
        QFETCH(QString, reject);
        QtUI::EULADialog dialog(nullptr, infoOnly, Qt::WindowFlags(), mode);
        // Shown first because isVisible() on a child is false while its window is hidden, so
        // without this the reject button would never count as shown.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.isLicense(), mode == 0);
        QCOMPARE(dialog.isPrivacy(), mode == 1);
        QCOMPARE(dialog.findChild<QPushButton*>("acceptButton")->text(), accept);
        QCOMPARE(dialog.findChild<QPushButton*>("rejectButton")->isVisible(), rejectShown);
        QCOMPARE(dialog.findChild<QPushButton*>("rejectButton")->text(), reject);
        const QString body = dialog.findChild<QTextBrowser*>("textBrowser")->toPlainText();
        // Only modes 0 and 1 fill the text browser; a body for any higher mode must stay empty.
        QCOMPARE(body.isEmpty(), mode > 1);
        if (mode == 0) {
            QVERIFY(body.startsWith("Vistrel GL License Agreement"));
        }
    }

    // Both dialogs are children of the parent on the stack and go with it at the end of the scope.
    void factoriesAndFlags() {
        QWidget parent;
        QtUI::EULADialog* licence = QtUI::EULADialog::createLicenseDialog(&parent, true, Qt::Tool);
        QtUI::EULADialog* privacy = QtUI::EULADialog::createPrivacyDialog(&parent, false, Qt::WindowFlags());
        QVERIFY(licence->isLicense() && privacy->isPrivacy());
        QCOMPARE(licence->parent(), &parent);
        QCOMPARE(licence->windowType(), Qt::Tool);
        // Empty flags must still give a dialog window, not a plain widget.
        QCOMPARE(privacy->windowType(), Qt::Dialog);
    }

    void answers_data() {
        QTest::addColumn<bool>("infoOnly");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << true << "acceptButton" << int(QDialog::Accepted);
        QTest::newRow("closed") << true << "" << int(QDialog::Rejected);
        QTest::newRow("accept") << false << "acceptButton" << int(QDialog::Accepted);
        QTest::newRow("decline") << false << "rejectButton" << int(QDialog::Rejected);
    }
    void answers() {
        QFETCH(bool, infoOnly);
        QFETCH(QString, button);
        QFETCH(int, result);
        QtUI::EULADialog dialog(nullptr, infoOnly, Qt::WindowFlags(), 0);
        // With no button named, the callback closes the window instead, as its close box does, and
        // exec() must then return Rejected even in the information form.
        answerNextModal(button.isEmpty() ? "none" : button, [&](QWidget* modal) {
            if (button.isEmpty()) {
                modal->close();  // the window's close box
            }
        });
        QCOMPARE(dialog.exec(), result);
    }

    // localize() is called because changing the language alone is not what updates an existing
    // dialog. The expected texts are read while German is active. English is restored before any
    // comparison, so a failing check cannot leave later tests in German.
    void languageChangeReplacesTheTexts() {
        QtUI::EULADialog dialog(nullptr, false, Qt::WindowFlags(), 1);
        QtUI::Dictionary::instance()->setLanguage("de");
        dialog.localize();
        const QString title = QtUI::Dictionary::instance()->translate("PrivacyDialogTitle");
        const QString yes = QtUI::Dictionary::instance()->translate("Yes");
        QtUI::Dictionary::instance()->setLanguage("en_US");
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.findChild<QPushButton*>("acceptButton")->text(), yes);
        QVERIFY(title != QString("Privacy Policy"));
    }

    // The links are activated from the keyboard, the way the browser itself
    // does it: Tab moves to the next link, Return follows it.
    void onlyWebLinksLeaveAndNoneIsFollowedInPlace() {
        QTemporaryDir dir;
        QFile strings(dir.filePath("strings_en.xml"));
        QVERIFY(strings.open(QIODevice::WriteOnly));
        // Three links with different schemes, escaped so that the XML string holds HTML.
        strings.write(
            "<resources>"
            "<string name=\"LicenseDialogTitle\">Terms</string>"
            "<string name=\"LicenseDialogBody\">&lt;p&gt;Read &lt;a "
            "href=\"file:///etc/passwd\"&gt;this&lt;/a&gt;"
            " or &lt;a href=\"https://example.org/terms\"&gt;that&lt;/a&gt; or "
            "&lt;a href=\"mailto:x@example.org\"&gt;write&lt;/a&gt;.&lt;/p&gt;</string>"
            "</resources>");
        strings.close();
        QtUI::Dictionary* program = QtUI::Dictionary::instance();
        // The dictionary now reads from the temporary directory; the program's directory is loaded
        // again further down.
        program->loadDirectory(dir.path());
        program->setLanguage("en");

        LinkRecorder recorder;
        for (const char* scheme : {"file", "https", "mailto"}) {
            // Each scheme is routed to the recorder, so opening a URL records it instead of
            // starting another program.
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        }
        QtUI::EULADialog dialog(nullptr, true, Qt::WindowFlags(), 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* browser = dialog.findChild<QTextBrowser*>("textBrowser");
        QSignalSpy clicked(browser, &QTextBrowser::anchorClicked);
        // Captured before any link is activated, to show later that nothing replaced the page.
        const QString shown = browser->toHtml();
        browser->setFocus();
        for (int link = 0; link < 3; ++link) {
            QTest::keyClick(browser, Qt::Key_Tab);
            QTest::keyClick(browser, Qt::Key_Return);
        }
        // Handlers and texts are restored before the checks, so a failing check leaves neither
        // behind for other tests.
        for (const char* scheme : {"file", "https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
        program->loadDirectory(":/localization");
        program->setLanguage("en_US");

        // All three activations reach anchorClicked, but only the https link is passed on to be
        // opened. The empty source and unchanged HTML show that the browser followed none of them
        // itself.
        QCOMPARE(clicked.count(), 3);
        QCOMPARE(recorder.opened, QStringList{"https://example.org/terms"});
        QVERIFY(browser->source().isEmpty());
        QCOMPARE(browser->toHtml(), shown);
    }
};

QTEST_MAIN(EULADialogTest)
#include "euladialog_test.moc"

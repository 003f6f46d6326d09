// The options page on a recording service: the corporate rules, the custom
// resolution and brightness calls, clearing the history, the maker's links
// and the licence texts, and the account section: field checks in their
// order, login and logout, registration, and where passwords stay.
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "euladialog.h"
#include "linkrecorder.h"
#include "optionspage.h"
#include "recordingservice.h"
#include "serviceconfig.h"
#include "support/modalanswer.h"
#include "widgetfixture.h"

using Calls = std::vector<std::string>;
// The metatype declaration lets the call lists be used as a QTest data column and fetched with
// QFETCH.
Q_DECLARE_METATYPE(Calls)

namespace {

// The service is declared before the page, so it is built before the page and destroyed after it.
// That keeps the page's pointer to the service valid for as long as the page exists. The page is
// resized and shown so that the isVisible checks and the focus checks mean something.
struct Options {
    RecordingService service;
    QtUI::OptionsPage page;

    // The corporate flag is written as a service property before setService, because the page
    // reads its rules when the service is set.
    explicit Options(const char* corporate = "false") {
        service.properties[ServiceProperty::Corporate] = corporate;
        page.setService(&service);
        page.resize(1600, 900);
        page.show();
    }
    template <typename T = QWidget>
    T* part(const char* name) {
        return page.findChild<T*>(name);
    }
    QPushButton* button(const char* name) { return part<QPushButton>(name); }
    QLineEdit* edit(const char* name) { return part<QLineEdit>(name); }
    void fill(const char* name, const QString& text) { edit(name)->setText(text); }
    // Returns the object name of the widget that has focus inside the page, or an empty string
    // when nothing there has focus.
    QString focused() { return page.focusWidget() ? page.focusWidget()->objectName() : QString(); }
};

// Answers the next message box with its only button and keeps its title.
QString* answerBoxNoting() {
    // The title lives on the heap because the callback runs after this function has returned. The
    // caller reads the title and then deletes it.
    auto* title = new QString;
    answerNextModal("acceptButton", [title](QWidget* modal) { *title = modal->windowTitle(); });
    return title;
}

}  // namespace

class OptionsPageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        useProgramResources();
        // This domain is what the link buttons build their addresses from, so it has to be set
        // before any page is created.
        QCoreApplication::setOrganizationDomain("brasmel.example");
    }

    void corporateRules_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("corporate");
        QTest::newRow("free edition") << "false" << false;
        QTest::newRow("corporate edition") << "true" << true;
    }
    // In the corporate edition the account and licence controls are disabled, and the about panel
    // is swapped for the corporate panel. Clearing the history stays available in both editions,
    // and the traffic switch is never shown.
    void corporateRules() {
        QFETCH(QString, flag);
        QFETCH(bool, corporate);
        Options options(flag.toUtf8().constData());
        for (const char* name : {"userLineEdit", "passLineEdit", "registerButton", "loginButton",
                                 "rememberCheckButton", "rememberMeLabel", "readLicenseButton"}) {
            QCOMPARE(options.part(name)->isEnabled(), !corporate);
        }
        QCOMPARE(options.part("readPrivacyButton")->isVisible(), !corporate);
        QCOMPARE(options.part("aboutPanel")->isVisible(), !corporate);
        QCOMPARE(options.part("corporateFeaturesPanel")->isVisible(), corporate);
        QVERIFY(options.part("clearResultHistoryButton")->isEnabled());
        QVERIFY(!options.part("outTrafficCheckButton")->isVisible());
    }

    // setText fires textChanged even on a disabled edit, so filling the fields while the feature
    // is off still sends the calls: 1920 with a height of 0, then 1920 by 1080.
    void customResolution() {
        Options options("true");
        QVERIFY(!options.edit("customResWidthEdit")->isEnabled());
        options.fill("customResWidthEdit", "1920");
        options.fill("customResHeightEdit", "1080");
        QCOMPARE(options.service.calls,
                 (Calls{"setCustomResolution 1920 0", "setCustomResolution 1920 1080"}));

        options.service.calls.clear();
        // Switching the feature on sends the current 1920 by 1080 again. Backspace then leaves
        // 108, clearing leaves 0, and switching off sends 0 by 0 and disables the group.
        options.button("customResCheckButton")->click();
        QVERIFY(options.edit("customResWidthEdit")->isEnabled());
        QCOMPARE(options.button("customResCheckButton")->text(), QString("ON"));
        QTest::keyClick(options.edit("customResHeightEdit"), Qt::Key_Backspace);
        options.edit("customResHeightEdit")->clear();
        options.button("customResCheckButton")->click();
        QCOMPARE(options.button("customResCheckButton")->text(), QString("OFF"));
        QVERIFY(!options.part("customResWidget")->isEnabled());
        QCOMPARE(options.service.calls,
                 (Calls{"setCustomResolution 1920 1080", "setCustomResolution 1920 108",
                        "setCustomResolution 1920 0", "setCustomResolution 0 0"}));
    }

    void resolutionEditsTakeOnlyWholeNumbers() {
        Options options("true");
        options.button("customResCheckButton")->click();
        options.service.calls.clear();
        // Typing "-1x2.5" keeps only the digits 1, 2 and 5, giving 125. The height is still empty,
        // so it goes out as 0.
        QTest::keyClicks(options.edit("customResWidthEdit"), "-1x2.5");
        QCOMPARE(options.edit("customResWidthEdit")->text(), QString("125"));
        QCOMPARE(options.service.calls.back(), std::string("setCustomResolution 125 0"));
    }

    void forcedBrightness() {
        Options options("true");
        const char* const names[] = {"brightness0Button", "brightness25Button", "brightness50Button",
                                     "brightness75Button", "brightness100Button"};
        QVERIFY(!options.button(names[0])->isEnabled());
        // Turning forcing on sends nothing until a level is picked.
        options.button("forceBrightnessCheckButton")->click();
        QVERIFY(options.service.calls.empty());
        for (const char* name : names) {
            options.button(name)->click();
            int checked = 0;
            for (const char* other : names) {
                checked += options.button(other)->isChecked() ? 1 : 0;
            }
            QCOMPARE(checked, 1);
            QVERIFY(options.button(name)->isChecked());
        }
        // After the loop, 100 is the checked button. Clicking it again sends 0.5, clicking 75
        // sends 0.75, and switching forcing off sends 0.5 and unchecks and disables all five
        // buttons. That makes eight calls in all.
        options.button("brightness100Button")->click();
        options.button("brightness75Button")->click();
        options.button("forceBrightnessCheckButton")->click();
        QCOMPARE(options.service.calls,
                 (Calls{"setCustomBrightness 0.000000", "setCustomBrightness 0.250000",
                        "setCustomBrightness 0.500000", "setCustomBrightness 0.750000",
                        "setCustomBrightness 1.000000", "setCustomBrightness 0.500000",
                        "setCustomBrightness 0.750000", "setCustomBrightness 0.500000"}));
        for (const char* name : names) {
            QVERIFY(!options.button(name)->isChecked());
            QVERIFY(!options.button(name)->isEnabled());
        }
    }

    void rememberMeSwitch() {
        Options options;
        // The switch starts ON. Turning it OFF sends setLogoutOnClose 1, and turning it back ON
        // sends 0, so OFF means log out on close.
        QCOMPARE(options.button("rememberCheckButton")->text(), QString("ON"));
        options.button("rememberCheckButton")->click();
        QCOMPARE(options.button("rememberCheckButton")->text(), QString("OFF"));
        options.button("rememberCheckButton")->click();
        QCOMPARE(options.service.calls, (Calls{"setLogoutOnClose 1", "setLogoutOnClose 0"}));
    }

    void clearHistory_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<Calls>("calls");
        QTest::newRow("confirmed") << "acceptButton" << Calls{"clearResults"};
        QTest::newRow("declined") << "rejectButton" << Calls{};
        // Return, the key that dismisses a box, keeps the results.
        QTest::newRow("Return") << "" << Calls{};
    }
    void clearHistory() {
        QFETCH(QString, answer);
        QFETCH(Calls, calls);
        Options options;
        QString body;
        QString action;
        bool closedByReturn = false;
        answerNextModal(answer, [&](QWidget* modal) {
            body = qobject_cast<QMessageBox*>(modal)->text();
            action = modal->findChild<QPushButton*>("acceptButton")->text();
            if (answer.isEmpty()) {
                QTest::keyClick(modal->focusWidget() != nullptr ? modal->focusWidget() : modal,
                                Qt::Key_Return);
                closedByReturn = !modal->isVisible();
            }
        });
        // Only the confirming button leads to clearResults. Both the reject button and Return
        // leave the results untouched.
        options.button("clearResultHistoryButton")->click();
        QCOMPARE(closedByReturn, answer.isEmpty());
        QCOMPARE(body, QString("Delete all stored results? This cannot be undone."));
        // The button names what it does; a plain "OK" does not warn.
        QCOMPARE(action, QString("Clear history"));
        QCOMPARE(options.service.calls, calls);
    }

    void linksAreTheMakersOwn() {
        Options options;
        LinkRecorder recorder;
        for (const char* scheme : {"https", "mailto"}) {
            // Each scheme is sent to the recorder, so clicking a link opens nothing outside the
            // test. The handlers are removed before any check runs, so a failed check cannot leave
            // them registered.
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
        }
        for (const char* name :
             {"twitterButton", "linkedinButton", "youtubeButton", "vimeoButton", "gplusButton",
              "facebookButton", "orgLinkButton", "productLinkButton", "contactusButton"}) {
            options.button(name)->click();
        }
        for (const char* scheme : {"https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
        // All nine clicks are recorded in order, and the first eight are https addresses. The
        // product link, at index 7, is built from the organisation domain, and the contact link,
        // at index 8, is a mailto address at that domain.
        QCOMPARE(recorder.opened.size(), 9);
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(recorder.opened.at(i).startsWith("https://"), qPrintable(recorder.opened.at(i)));
        }
        QCOMPARE(recorder.opened.at(7), QString("https://brasmel.example"));
        QCOMPARE(recorder.opened.at(8), QString("mailto:support@brasmel.example"));
        QCOMPARE(options.button("productLinkButton")->text(), QString("brasmel.example"));
    }

    void aDomainThatIsNoHostGivesNoLink() {
        // The domain is restored right after the page is built, and the links still come out
        // empty. That shows the link is fixed when the page is created, and the later cases see
        // the normal domain.
        QCoreApplication::setOrganizationDomain("evil.example/x?y=\"z\"");
        Options options;
        QCoreApplication::setOrganizationDomain("brasmel.example");
        QVERIFY(options.button("productLinkButton")->property("link").toString().isEmpty());
        QVERIFY(options.button("contactusButton")->property("link").toString().isEmpty());
    }

    // Each button opens the dialog that its caption names.
    void licenceAndPrivacyTexts_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("licence");
        QTest::addColumn<QString>("title");
        QTest::newRow("licence") << "readLicenseButton" << true << "License Agreement";
        QTest::newRow("terms of use") << "readPrivacyButton" << false << "Terms of Use";
    }
    void licenceAndPrivacyTexts() {
        QFETCH(QString, button);
        QFETCH(bool, licence);
        QFETCH(QString, title);
        Options options;
        // Compared in lower case, so the caption may differ from the dialog's title in letter case
        // only.
        QCOMPARE(options.button(button.toUtf8().constData())->text().toLower(), title.toLower());
        bool seen = false;
        answerNextModal("acceptButton", [&](QWidget* modal) {
            auto* dialog = qobject_cast<QtUI::EULADialog*>(modal);
            QVERIFY(dialog != nullptr);
            seen = true;
            QCOMPARE(dialog->isLicense(), licence);
            QCOMPARE(dialog->windowTitle(), title);
            // The dialog's parent is the page itself, which is why the findChildren check below
            // can see whether it is left over.
            QCOMPARE(dialog->parentWidget(), &options.page);
            QVERIFY(!dialog->findChild<QPushButton*>("rejectButton")->isVisible());
        });
        options.button(button.toUtf8().constData())->click();
        QVERIFY(seen);
        // Deleted once it was answered.
        QVERIFY(options.page.findChildren<QtUI::EULADialog*>().isEmpty());
    }

    void rightHandPanels() {
        Options options;
        // The register panel and the follow-us panel each replace the right panel, and closing the
        // follow-us panel brings the right panel back.
        options.button("registerButton")->click();
        QVERIFY(options.part("registerPanel")->isVisible());
        QVERIFY(!options.part("rightPanel")->isVisible());
        options.button("followUsButton")->click();
        QVERIFY(options.part("followUsPanel")->isVisible());
        QVERIFY(!options.part("registerPanel")->isVisible());
        QVERIFY(!options.part("rightPanel")->isVisible());
        options.button("followUsCloseButton")->click();
        QVERIFY(options.part("rightPanel")->isVisible());
        QVERIFY(!options.part("followUsPanel")->isVisible());
    }

    // Each row: the login fields, then the field that gets the focus after
    // the missing-parameters box, or none when the login goes out.
    void loginChecks_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<Calls>("calls");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "userLineEdit" << Calls{};
        QTest::newRow("user empty") << ""
                                    << "secret"
                                    << "userLineEdit" << Calls{};
        QTest::newRow("password empty") << "anna"
                                        << ""
                                        << "passLineEdit" << Calls{};
        QTest::newRow("complete") << "anna"
                                  << "s3cr\xc3\xa9t"
                                  << "" << Calls{"login anna s3cr\xc3\xa9t"};
    }
    void loginChecks() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, focused);
        QFETCH(Calls, calls);
        Options options;
        options.fill("userLineEdit", user);
        options.fill("passLineEdit", password);
        // A box is expected only when a field is missing. When the login goes out, no answer is
        // set up and title stays null.
        QString* title = focused.isEmpty() ? nullptr : answerBoxNoting();
        options.button("loginButton")->click();
        if (title != nullptr) {
            QCOMPARE(*title, QString("Missing information"));
            delete title;
            QCOMPARE(options.focused(), focused);
        }
        QCOMPARE(options.service.calls, calls);
        // Nothing is cleared while the answer is outstanding.
        QCOMPARE(options.edit("passLineEdit")->text(), password);
    }

    void returnInALoginFieldLogsIn() {
        Options options;
        options.fill("userLineEdit", "anna");
        options.fill("passLineEdit", "pw");
        QTest::keyClick(options.edit("passLineEdit"), Qt::Key_Return);
        QCOMPARE(options.service.calls, Calls{"login anna pw"});
    }

    // The registration fields in the order user, password, repeated
    // password, e-mail; the first empty one wins over differing passwords.
    void registrationChecks_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<Calls>("calls");
        const QString missing = "Missing information";
        const QString mismatch = "Passwords do not match";
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << missing << "registerUserLineEdit"
                                   << Calls{};
        QTest::newRow("user empty, passwords differ")
            << QStringList{"", "a", "b", "e@x.org"} << missing << "registerUserLineEdit" << Calls{};
        QTest::newRow("first password empty")
            << QStringList{"anna", "", "b", "e@x.org"} << missing << "registerPassLineEdit1" << Calls{};
        QTest::newRow("repeated password empty")
            << QStringList{"anna", "a", "", "e@x.org"} << missing << "registerPassLineEdit2" << Calls{};
        QTest::newRow("e-mail empty, passwords differ")
            << QStringList{"anna", "a", "b", ""} << missing << "registerEmailLineEdit" << Calls{};
        QTest::newRow("passwords differ in case") << QStringList{"anna", "Secret", "secret", "e@x.org"}
                                                  << mismatch << "registerPassLineEdit1" << Calls{};
        QTest::newRow("complete, e-mail not checked here")
            << QStringList{"anna", "pw", "pw", "not-an-address"} << ""
            << "" << Calls{"signUp not-an-address anna pw"};
    }
    void registrationChecks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, box);
        QFETCH(QString, focused);
        QFETCH(Calls, calls);
        Options options;
        options.button("registerButton")->click();
        const char* const names[] = {"registerUserLineEdit", "registerPassLineEdit1", "registerPassLineEdit2",
                                     "registerEmailLineEdit"};
        for (int i = 0; i < 4; ++i) {
            options.fill(names[i], fields.at(i));
        }
        QString* title = box.isEmpty() ? nullptr : answerBoxNoting();
        // Return in the e-mail field submits the form, just as the submit button does.
        QTest::keyClick(options.edit("registerEmailLineEdit"), Qt::Key_Return);
        if (title != nullptr) {
            QCOMPARE(*title, box);
            delete title;
            QCOMPARE(options.focused(), focused);
        }
        QCOMPARE(options.service.calls, calls);
        // A password mismatch empties both password fields and sends the focus to the first one,
        // while the user name and the e-mail are kept.
        if (box == "Passwords do not match") {
            QVERIFY(options.edit("registerPassLineEdit1")->text().isEmpty());
            QVERIFY(options.edit("registerPassLineEdit2")->text().isEmpty());
            QCOMPARE(options.edit("registerUserLineEdit")->text(), QString("anna"));
            QCOMPARE(options.edit("registerEmailLineEdit")->text(), QString("e@x.org"));
        }
    }

    void loginButtonFollowsTheAccountState() {
        Options options;
        options.fill("userLineEdit", "anna");
        options.fill("passLineEdit", "pw");
        options.button("loginButton")->click();
        options.page.setLoggedIn("anna");
        // Twice, as a repeated report would: still one logout per click.
        options.page.setLoggedIn("anna");
        QCOMPARE(options.button("loginButton")->text(), QString("Log out"));
        QCOMPARE(options.part<QLabel>("loggedInLabel")->text(), QString("Welcome, anna"));
        QVERIFY(options.part("loggedInLabel")->isVisible());
        for (const char* name : {"userLineEdit", "passLineEdit", "registerButton"}) {
            QVERIFY(!options.part(name)->isVisible());
        }
        options.button("loginButton")->click();
        QCOMPARE(options.service.calls, (Calls{"login anna pw", "logout"}));

        options.page.setLoggedOut();
        QCOMPARE(options.button("loginButton")->text(), QString("Log in"));
        QVERIFY(!options.part("loggedInLabel")->isVisible());
        QVERIFY(options.part("registerButton")->isVisible());
        // After logging out, the user name is still in its field, so only the new password needs
        // typing.
        options.fill("passLineEdit", "pw2");
        options.button("loginButton")->click();
        QCOMPARE(options.service.calls, (Calls{"login anna pw", "logout", "login anna pw2"}));
    }

    // The reasons to register go while the user is logged in; the account
    // name is the user's own text, shown as it is.
    void loggedInViewShowsTheNameAsTextAndNoReasonToRegister() {
        Options options;
        QStringList reasons = {"horizontalLine2", "informationTitleLabel", "informationLabel"};
        for (const QString& name : reasons) {
            QVERIFY(options.part(name.toUtf8().constData())->isVisible());
        }
        const QString name = "<b style='color:red'>anna</b> <a href='https://x.example'>x</a>";
        options.page.setLoggedIn(name.toStdString());
        auto* welcome = options.part<QLabel>("loggedInLabel");
        QCOMPARE(welcome->text(), "Welcome, " + name);
        // The text format is plain, so the markup in the name is shown as characters and never
        // rendered.
        QCOMPARE(welcome->textFormat(), Qt::PlainText);
        for (const QString& reason : reasons) {
            QVERIFY2(!options.part(reason.toUtf8().constData())->isVisible(), qPrintable(reason));
        }
        options.page.setLoggedOut();
        for (const QString& reason : reasons) {
            QVERIFY(options.part(reason.toUtf8().constData())->isVisible());
        }
    }

    // Pasted into a field, with the text it had and where its cursor was;
    // what the field keeps. A character outside the Basic Multilingual Plane
    // is two UTF-16 units and counts as one.
    void accountFieldsTakeAtMost256Characters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // mixed holds nine characters of two or three UTF-8 bytes each. Repeated 1112 times it
        // gives 10008 characters, cut to 10000. What is kept is 29 repeats, 261 characters, cut to
        // 256. wide is a single four-byte character that takes two UTF-16 units, so 256 of them
        // are 512 units.
        const QString mixed = QString::fromUtf8("Ünïcødé用户");
        const QString wide = QString::fromUtf8("😀");
        QTest::newRow("256 characters, all kept") << "" << 0 << wide.repeated(256) << wide.repeated(256);
        QTest::newRow("10,000 characters of two and three bytes")
            << "" << 0 << mixed.repeated(1112).left(10000) << mixed.repeated(29).left(256);
        QTest::newRow("10,000 characters of four bytes")
            << "" << 0 << wide.repeated(10000) << wide.repeated(256);
        QTest::newRow("characters of four bytes after an odd start")
            << "a" << 1 << wide.repeated(300) << "a" + wide.repeated(255);
        QTest::newRow("into the middle, what follows stays")
            << "abc" << 1 << QString(300, 'x') << "a" + QString(253, 'x') + "bc";
    }
    void accountFieldsTakeAtMost256Characters() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        Options options;
        QGuiApplication::clipboard()->setText(pasted);
        auto paste = [&](std::initializer_list<const char*> names) {
            for (const char* name : names) {
                QLineEdit* field = options.edit(name);
                field->setText(before);
                field->setCursorPosition(cursor);
                field->setFocus(Qt::OtherFocusReason);
                // Pasting goes through the clipboard, so the limit has to hold for pasted text
                // too, not just for typed keys.
                QTest::keySequence(field, QKeySequence::Paste);
                QVERIFY2(field->text() == kept,
                         qPrintable(QString("%1 holds %2 UTF-16 units").arg(name).arg(field->text().size())));
            }
        };
        // A field left empty by a failure would wait on the missing-parameters box.
        paste({"userLineEdit", "passLineEdit"});
        // currentTestFailed catches a failure inside the lambda, since QVERIFY2 there only returns
        // from the lambda itself.
        if (QTest::currentTestFailed()) {
            return;
        }
        options.button("loginButton")->click();
        options.button("registerButton")->click();
        paste({"registerUserLineEdit", "registerPassLineEdit1", "registerPassLineEdit2",
               "registerEmailLineEdit"});
        if (QTest::currentTestFailed()) {
            return;
        }
        options.button("submitButton")->click();
        const std::string sent = kept.toStdString();
        // The kept string fills every field, so the login sends it as both name and password, and
        // the sign-up sends it as e-mail, name and password, in that order.
        QCOMPARE(options.service.calls,
                 (Calls{"login " + sent + " " + sent, "signUp " + sent + " " + sent + " " + sent}));
    }

    void registrationFieldsSayWhatTheyWant() {
        Options options;
        QCOMPARE(options.edit("registerUserLineEdit")->placeholderText(), QString("User name"));
        QCOMPARE(options.edit("registerPassLineEdit1")->placeholderText(), QString("Password"));
        QCOMPARE(options.edit("registerPassLineEdit2")->placeholderText(), QString("Confirm password"));
        QCOMPARE(options.edit("registerEmailLineEdit")->placeholderText(), QString("E-mail address"));
    }

    void passwordsGoAfterSuccessAndStayAfterAnError() {
        Options options;
        options.fill("userLineEdit", "anna");
        options.fill("passLineEdit", "wrong");
        options.button("loginButton")->click();
        // A credentials error focuses the password field and selects its text. The field is kept,
        // not cleared.
        options.page.onInvalidCredentials();
        QCOMPARE(options.focused(), QString("passLineEdit"));
        QCOMPARE(options.edit("passLineEdit")->selectedText(), QString("wrong"));
        // A successful login empties the password but keeps the user name.
        options.page.setLoggedIn("anna");
        QVERIFY(options.edit("passLineEdit")->text().isEmpty());
        QCOMPARE(options.edit("userLineEdit")->text(), QString("anna"));
        options.page.setLoggedOut();

        options.button("registerButton")->click();
        options.fill("registerUserLineEdit", "bert");
        options.fill("registerPassLineEdit1", "pw");
        options.fill("registerPassLineEdit2", "pw");
        options.fill("registerEmailLineEdit", "bert@x.org");
        options.button("submitButton")->click();
        options.page.onUsernameTaken();
        QCOMPARE(options.focused(), QString("registerUserLineEdit"));
        QCOMPARE(options.edit("registerUserLineEdit")->selectedText(), QString("bert"));
        options.page.onEmailTaken();
        QCOMPARE(options.focused(), QString("registerEmailLineEdit"));
        // The selection is removed first, so the check below proves that the invalid-e-mail report
        // selects the text again.
        options.edit("registerEmailLineEdit")->deselect();
        options.page.onInvalidEmail();
        QCOMPARE(options.edit("registerEmailLineEdit")->selectedText(), QString("bert@x.org"));
        // After all three registration errors the passwords are still there, so they go only once
        // the sign-up succeeds.
        QCOMPARE(options.edit("registerPassLineEdit1")->text(), QString("pw"));

        QString* title = answerBoxNoting();
        // A successful sign-up shows a box, empties both password fields and returns from the
        // register panel to the right panel.
        options.page.onSignedUp();
        QCOMPARE(*title, QString("Registration complete"));
        delete title;
        QVERIFY(options.edit("registerPassLineEdit1")->text().isEmpty());
        QVERIFY(options.edit("registerPassLineEdit2")->text().isEmpty());
        QVERIFY(!options.part("registerPanel")->isVisible());
        QVERIFY(options.part("rightPanel")->isVisible());
        options.page.setLoggedIn("bert");
        QVERIFY(options.part("loggedInLabel")->isVisible());
    }
};

QTEST_MAIN(OptionsPageTest)
#include "optionspage_test.moc"

/*
 * Runs the settings page: the account column with login, logout and a registration panel, a
 * follow-us panel of external links, and switches for a custom onscreen resolution, forced
 * brightness and remember-me, each change passed to the service at once. Login and registration go
 * out through the service. Its answers come back through setLoggedIn, setLoggedOut, onSignedUp and
 * the focus methods, which swap the widgets shown, the login button's key and the slot its clicks
 * reach. Account fields share one validator that limits characters, and link buttons carry their
 * target in a dynamic property that a single slot reads. fitSpacing narrows the gaps whenever a
 * visible column outgrows the page.
 */
#include "optionspage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QIntValidator>
#include <QMessageBox>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QValidator>

#include <climits>

#include "benchmarkservice.h"
#include "euladialog.h"
#include "messagebox.h"
#include "plaintext.h"
#include "serviceconfig.h"
#include "ui_optionspage.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

// The maker's pages. Every link the page opens is one of these or is built
// from the organisation domain that the program sets at start-up.
const char* const kSocialLinks[][2] = {
    {"twitter", "https://www.brasmel.example/follow/twitter"},
    {"linkedin", "https://www.brasmel.example/follow/linkedin"},
    {"youtube", "https://www.brasmel.example/follow/youtube"},
    {"vimeo", "https://www.brasmel.example/follow/vimeo"},
    {"gplus", "https://www.brasmel.example/follow/gplus"},
    {"facebook", "https://www.brasmel.example/follow/facebook"},
};
// The address the organisation link button opens; kOrgLinkText is the label it shows.
const char* const kOrgLink = "https://www.brasmel.example";
const char* const kOrgLinkText = "www.brasmel.example";
// Local part of the contact address, which setService joins to the host built from the
// organisation domain.
const char* const kSupportMailbox = "support";
// An application name containing this, in any letter case, keeps the follow-us panel open for
// good.
const char* const kSiblingProduct = "arkalon";
// Name of the dynamic property that holds each link button's address for onExternalLinkClicked.
const char* const kLinkProperty = "link";

// Keys here are plain ASCII names, read as Latin-1.
QString text(const char* key) {
    return Dictionary::instance()->translate(QString::fromLatin1(key));
}

// 0 for an empty or non-numeric text.
int number(const QLineEdit* edit) {
    bool ok = false;
    // "1280" gives 1280; "" and "12a" both give 0.
    const int value = edit->text().toInt(&ok, 10);
    return ok ? value : 0;
}

void giveFocus(QLineEdit* edit) {
    edit->setFocus(Qt::OtherFocusReason);
    // With the text selected, the user's next keystrokes replace the value the service rejected.
    edit->selectAll();
}

// Puts `content` into a scroll area in its place: in a window too low for
// it the column scrolls, where its fields and buttons would otherwise be
// squeezed onto each other and its last lines cut off.
void scrollInPlace(QWidget* content) {
    QWidget* holder = content->parentWidget();
    auto* scroll = new QScrollArea(holder);
    scroll->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content stretches to the viewport and scrolls only when its size hint needs more room
    // than the viewport has.
    scroll->setWidgetResizable(true);
    // Both the viewport and the content stay unfilled, so the page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // A slim bar leaves a narrow column its width.
    for (QScrollBar* bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()}) {
        bar->setStyleSheet(QStringLiteral(
            "QScrollBar { background: #eee; border: none; margin: 0px; } "
            "QScrollBar:vertical { width: 6px; } QScrollBar:horizontal { height: 6px; } "
            "QScrollBar::handle { background: #ccc; border-radius: 3px; min-height: 40px; min-width: 40px; } "
            "QScrollBar::add-line, QScrollBar::sub-line { border: none; width: 0px; height: 0px; } "
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    }
    // replaceWidget returns the layout item that held content, which the caller owns, and puts the
    // scroll area in its place; it has to run while content is still in holder's layout, before
    // setWidget reparents it.
    delete holder->layout()->replaceWidget(content, scroll);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

// The most characters an account field takes, as many as the network
// services remember of a user name.
constexpr int kMaxAccountCharacters = 256;

// Whether the two UTF-16 units before `end` are a surrogate pair: one
// character.
bool pairEndsAt(const QString& text, int end) {
    // end >= 2 keeps at(end - 2) inside the string.
    return end >= 2 && text.at(end - 1).isLowSurrogate() && text.at(end - 2).isHighSurrogate();
}

// Steps back from `end` over up to `count` characters; leaves in `count`
// those that were not there.
int stepBack(const QString& text, int end, int& count) {
    // On "ab" plus one emoji (four units), end 4 and count 2 step over the pair to 2, then over
    // "b" to 1, leaving count 0; from end 1 with count 5, the loop stops at 0 with count 4 left.
    for (; count > 0 && end > 0; --count) {
        end -= pairEndsAt(text, end) ? 2 : 1;
    }
    return end;
}

// Keeps a field to kMaxAccountCharacters characters. Unlike
// QLineEdit::setMaxLength, which counts UTF-16 units, it gives a character
// outside the Basic Multilingual Plane the room of one and never cuts it in
// two.
class AccountFieldLimit : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& cursor) const override {
        // Starts at minus the limit and adds one per character, a surrogate pair counting once, so
        // it ends as the number of characters over the limit, zero or negative when within it.
        int excess = -kMaxAccountCharacters;
        for (int end = text.size(); end > 0; end -= pairEndsAt(text, end) ? 2 : 1) {
            ++excess;
        }
        // What was just typed or pasted ends at the cursor and loses its
        // end, so that the text after the cursor stays.
        const int from = stepBack(text, cursor, excess);
        // With 258 characters and 5 just pasted ending at the cursor, excess is 2: the last two
        // pasted characters go and the cursor moves back by them, leaving excess 0. With excess
        // zero or negative, nothing is removed.
        text.remove(from, cursor - from);
        cursor = from;
        // When fewer characters precede the cursor than the excess, the rest comes off the end:
        // cursor 1 with excess 3 removes the first character, then the last two.
        text.truncate(stepBack(text, text.size(), excess));
        // The text is always brought within the limit, so the state is Acceptable and never
        // Intermediate.
        return Acceptable;
    }
};

}  // namespace

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent), form(new Ui::OptionsPage) {
    form->setupUi(this);
    // The account name is the user's, the texts the synchronised dictionary's.
    showPlainText(this);
    for (QWidget* column : {form->mainPanel, form->followUsContentWidget, form->registerContentWidget}) {
        scrollInPlace(column);
    }

    QPushButton* const socialButtons[] = {form->twitterButton, form->linkedinButton, form->youtubeButton,
                                          form->vimeoButton,   form->gplusButton,    form->facebookButton};
    // Buttons and table rows are matched by index, so both must stay in the same order of the six
    // networks.
    for (int i = 0; i < 6; ++i) {
        const QString network = QString::fromLatin1(kSocialLinks[i][0]);
        socialButtons[i]->setProperty(kLinkProperty, QString::fromLatin1(kSocialLinks[i][1]));
        // For "twitter" the sheet targets QPushButton#twitterButton with the image
        // :/retina_social_twitter.png.
        if (devicePixelRatioF() > 1.0) {
            socialButtons[i]->setStyleSheet(
                QStringLiteral("QPushButton#<name>Button     {         border-image: "
                               "url(:/retina_social_<name>.png) 0 0 0 0 stretch stretch;     }")
                    .replace(QStringLiteral("<name>"), network));
        }
    }
    form->orgLinkButton->setProperty(kLinkProperty, QString::fromLatin1(kOrgLink));

    // Typed text is black; the hints keep the palette's paler colour.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
    }
    // Digits only, no sign; an emptied field is still allowed while typing, and number() reads it
    // as 0.
    form->customResWidthEdit->setValidator(new QIntValidator(0, INT_MAX, form->customResWidthEdit));
    form->customResHeightEdit->setValidator(new QIntValidator(0, INT_MAX, form->customResHeightEdit));
    // Checked before its toggled slots are connected, so neither onRememberChecked nor
    // onButtonChecked runs for it here; localize labels it.
    form->rememberCheckButton->setChecked(true);
    // One validator, owned by the page, serves all six account fields.
    auto* accountFieldLimit = new AccountFieldLimit(this);
    for (QLineEdit* edit :
         {form->userLineEdit, form->passLineEdit, form->registerUserLineEdit, form->registerPassLineEdit1,
          form->registerPassLineEdit2, form->registerEmailLineEdit}) {
        edit->setValidator(accountFieldLimit);
    }

    QPushButton* const brightnessButtons[] = {form->brightness0Button, form->brightness25Button,
                                              form->brightness50Button, form->brightness75Button,
                                              form->brightness100Button};
    for (QPushButton* button : brightnessButtons) {
        connect(button, &QPushButton::clicked, this, &OptionsPage::onBrightnessButtonClicked);
        // Enabled only by forceBrightness(true).
        button->setEnabled(false);
    }
    form->followUsPanel->hide();
    form->registerPanel->hide();

    connect(form->forceBrightnessCheckButton, &QPushButton::toggled, this, &OptionsPage::forceBrightness);
    connect(form->followUsButton, &QPushButton::clicked, this, &OptionsPage::onFollowUsClicked);
    connect(form->followUsCloseButton, &QPushButton::clicked, this, &OptionsPage::onFollowUsCloseClicked);
    connect(form->registerButton, &QPushButton::clicked, this, &OptionsPage::onRegisterClicked);
    connect(form->registerCloseButton, &QPushButton::clicked, this, &OptionsPage::onRegisterCloseClicked);
    connect(form->readLicenseButton, &QPushButton::clicked, this, &OptionsPage::onReadEULAClicked);
    connect(form->readPrivacyButton, &QPushButton::clicked, this, &OptionsPage::onReadPrivacyClicked);
    connect(form->clearResultHistoryButton, &QPushButton::clicked, this, &OptionsPage::onClearResultsClicked);
    connect(form->submitButton, &QPushButton::clicked, this, &OptionsPage::onSubmitButtonClicked);
    for (QLineEdit* edit : {form->registerUserLineEdit, form->registerPassLineEdit1,
                            form->registerPassLineEdit2, form->registerEmailLineEdit}) {
        connect(edit, &QLineEdit::returnPressed, this, &OptionsPage::onSubmitButtonClicked);
    }
    // UniqueConnection here and in setLoggedOut keeps a single login connection, however often the
    // login state changes.
    connect(form->loginButton, &QPushButton::clicked, this, &OptionsPage::onLoginClicked,
            Qt::UniqueConnection);
    connect(form->userLineEdit, &QLineEdit::returnPressed, this, &OptionsPage::onLoginClicked);
    connect(form->passLineEdit, &QLineEdit::returnPressed, this, &OptionsPage::onLoginClicked);
    connect(form->rememberCheckButton, &QPushButton::toggled, this, &OptionsPage::onRememberChecked);
    connect(form->customResCheckButton, &QPushButton::toggled, this, &OptionsPage::onCustomResChecked);
    connect(form->outTrafficCheckButton, &QPushButton::clicked, this, &OptionsPage::onOutTrafficClicked);
    for (QLineEdit* edit : {form->customResWidthEdit, form->customResHeightEdit}) {
        connect(edit, &QLineEdit::editingFinished, this, &OptionsPage::onCustomResEdited);
        // Both signals: textChanged sends every keystroke's value to the service, and
        // editingFinished sends it again when the field is left or Return is pressed.
        connect(edit, &QLineEdit::textChanged, this, &OptionsPage::onCustomResEdited);
    }
    // Only these three relabel themselves On or Off when toggled; the outgoing traffic switch is
    // labelled by localize alone.
    for (QPushButton* button :
         {form->customResCheckButton, form->forceBrightnessCheckButton, form->rememberCheckButton}) {
        connect(button, &QPushButton::toggled, this, &OptionsPage::onButtonChecked);
    }
    for (QPushButton* button : socialButtons) {
        connect(button, &QPushButton::clicked, this, &OptionsPage::onExternalLinkClicked);
    }
    for (QPushButton* button : {form->productLinkButton, form->orgLinkButton, form->contactusButton}) {
        connect(button, &QPushButton::clicked, this, &OptionsPage::onExternalLinkClicked);
    }

    form->loggedInLabel->hide();
    // loginKey picks the login button's text on every localize.
    loginKey = QStringLiteral("Login");

    // The click opens the panel through onFollowUsClicked; the hidden button and disabled close
    // button keep it open.
    if (QCoreApplication::applicationName().toLower().contains(QLatin1String(kSiblingProduct))) {
        form->followUsButton->click();
        form->followUsButton->hide();
        form->followUsCloseButton->setEnabled(false);
    }
    localize();
}

OptionsPage::~OptionsPage() {
    delete form;
}

void OptionsPage::setService(BenchmarkService* newService) {
    service = newService;
    // Without a service the page keeps its earlier links and enabled states.
    if (service == nullptr) {
        return;
    }
    const QString domain = QCoreApplication::organizationDomain();
    QUrl site;
    site.setScheme(QStringLiteral("https"));
    // In strict mode a domain that is no valid host name leaves the URL invalid or its host empty,
    // which the check below catches.
    site.setHost(domain, QUrl::StrictMode);
    // The label shows the domain even when no link can be made from it.
    form->productLinkButton->setText(domain);
    // A domain that is no host name gives no link rather than a broken one.
    if (site.isValid() && !site.host().isEmpty()) {
        form->productLinkButton->setProperty(kLinkProperty, site.toString());
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(QString::fromLatin1(kSupportMailbox) + QLatin1Char('@') + site.host());
        form->contactusButton->setProperty(kLinkProperty, mail.toString());
    }

    // Only the exact text "true" counts; any other value leaves the account controls enabled.
    const bool corporate =
        QString::fromUtf8(service->getProperty(ServiceProperty::Corporate)) == QLatin1String("true");
    for (QWidget* widget :
         {static_cast<QWidget*>(form->userLineEdit), static_cast<QWidget*>(form->passLineEdit),
          static_cast<QWidget*>(form->registerButton), static_cast<QWidget*>(form->loginButton),
          static_cast<QWidget*>(form->rememberCheckButton), static_cast<QWidget*>(form->rememberMeLabel),
          static_cast<QWidget*>(form->readLicenseButton)}) {
        // Account controls stay disabled for corporate use, and the about panel gives way to the
        // corporate features panel.
        widget->setEnabled(!corporate);
    }
    form->readPrivacyButton->setVisible(!corporate);
    form->aboutPanel->setVisible(!corporate);
    form->corporateFeaturesPanel->setVisible(corporate);
}

void OptionsPage::localize() {
    form->titleLabel->setText(text("TabSettings"));
    form->userLabel->setText(text("User"));
    form->userLineEdit->setPlaceholderText(text("Username"));
    form->registerUserLineEdit->setPlaceholderText(text("Username"));
    form->passLineEdit->setPlaceholderText(text("Password"));
    form->registerPassLineEdit1->setPlaceholderText(text("Password"));
    form->registerPassLineEdit2->setPlaceholderText(text("PasswordConfirm"));
    // loginKey holds a key, not a text, so the button reads Login or Logout correctly after any
    // language change.
    form->loginButton->setText(Dictionary::instance()->translate(loginKey));
    form->registerButton->setText(text("Register"));
    form->submitButton->setText(text("Register"));
    form->registerCloseButton->setText(text("Close"));
    form->followUsCloseButton->setText(text("Close"));
    // The invisible twins keep the titles centred only while they are as
    // wide as the close buttons, which grow with a longer translation.
    form->registerHiddenButton->setText(form->registerCloseButton->text());
    form->followUsHiddenButton->setText(form->followUsCloseButton->text());
    form->registerTitleLabel->setText(text("RegistrationForm"));
    form->registerLabel->setText(text("FillTheForm"));
    form->registerEmailLineEdit->setPlaceholderText(text("Email"));
    form->rememberMeLabel->setText(text("RememberMe"));
    form->corporateFeaturesLabel->setText(text("CorporateFeatures"));
    form->informationTitleLabel->setText(text("NotRegisteredSectionTitle"));
    form->informationLabel->setText(text("NotRegisteredSectionBody"));
    form->followUsButton->setText(text("FollowUs"));
    form->followUsTitleLabel->setText(text("FollowUs"));
    form->readLicenseButton->setText(text("ReadLicense"));
    form->readPrivacyButton->setText(text("ReadPrivacy"));
    form->clearResultHistoryButton->setText(text("ClearHistoryDialogTitle"));
    form->whatIsThisProductLabel->setText(text("FollowUsSectionBody"));
    form->contactusButton->setText(text("ContactUs"));
    form->aboutLicensingTitleLabel->setText(text("CorporateCommercialTitle"));
    form->aboutLicensingLabel->setText(text("CorporateCommercial"));
    // userName is set by a login click and replaced by setLoggedIn.
    form->loggedInLabel->setText(text("Welcome") + QLatin1Char(' ') + userName);
    form->customResLabel->setText(text("SetOnscrResolution"));
    form->customResHeightLabel->setText(text("Height"));
    form->customResWidthLabel->setText(text("Width"));
    for (QPushButton* button : {form->customResCheckButton, form->forceBrightnessCheckButton,
                                form->rememberCheckButton, form->outTrafficCheckButton}) {
        // Each switch's label follows its state at the time of the call.
        button->setText(text(button->isChecked() ? "SwitchStateOn" : "SwitchStateOff"));
    }
    form->orgLinkButton->setText(QString::fromLatin1(kOrgLinkText));
    // Hidden again on every localize.
    form->outTrafficLabel->hide();
    form->outTrafficCheckButton->hide();
}

void OptionsPage::onButtonChecked(bool checked) {
    if (auto* button = qobject_cast<QPushButton*>(sender())) {
        button->setText(text(checked ? "SwitchStateOn" : "SwitchStateOff"));
    }
}

void OptionsPage::onFollowUsClicked() {
    // The follow-us and registration panels take the same place, so only one is shown.
    if (!form->registerPanel->isHidden()) {
        form->registerPanel->hide();
    }
    form->followUsPanel->show();
    form->rightPanel->hide();
    // The set of visible columns has changed, so the gaps are fitted again.
    fitSpacing();
}

void OptionsPage::onFollowUsCloseClicked() {
    form->followUsPanel->hide();
    form->rightPanel->show();
}

// Checks the fields in list order; the first empty one gets the box and then the focus, and true
// tells the caller to stop. Spaces count as filled.
bool OptionsPage::focusFirstEmpty(std::initializer_list<QLineEdit*> fields) {
    for (QLineEdit* field : fields) {
        if (field->text().isEmpty()) {
            showMessageBox(QStringLiteral("MissingParametersDialogTitle"),
                           QStringLiteral("MissingParametersDialogBody"), QStringLiteral("OK"), this,
                           QMessageBox::NoIcon);
            field->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void OptionsPage::onLoginClicked() {
    if (focusFirstEmpty({form->userLineEdit, form->passLineEdit})) {
        return;
    }
    // Remembered before the answer, so a localize shows it; setLoggedIn replaces it with the name
    // the service reports.
    userName = form->userLineEdit->text();
    if (service != nullptr) {
        // The QByteArray temporaries live until the end of the full expression, so both pointers
        // stay valid for the whole call.
        service->login(form->userLineEdit->text().toUtf8().constData(),
                       form->passLineEdit->text().toUtf8().constData());
    }
}

void OptionsPage::onLogoutClicked() {
    if (service != nullptr) {
        service->logout();
    }
}

void OptionsPage::setLoggedIn(const std::string& name) {
    const QString shownName = QString::fromStdString(name);
    form->loggedInLabel->show();
    form->userLineEdit->hide();
    // The name stays in the hidden field, so after logout the field shows it again.
    form->userLineEdit->setText(shownName);
    form->passLineEdit->hide();
    // The password has done its work; it does not stay in the widget.
    form->passLineEdit->clear();
    form->registerButton->hide();
    setWhyRegisterVisible(false);
    userName = shownName;
    // With the Logout key and the swapped slot, the same button's next click logs out.
    loginKey = QStringLiteral("Logout");
    localize();
    disconnect(form->loginButton, &QPushButton::clicked, this, &OptionsPage::onLoginClicked);
    connect(form->loginButton, &QPushButton::clicked, this, &OptionsPage::onLogoutClicked,
            Qt::UniqueConnection);
}

void OptionsPage::setLoggedOut() {
    form->loggedInLabel->hide();
    form->userLineEdit->show();
    form->passLineEdit->show();
    form->registerButton->show();
    setWhyRegisterVisible(true);
    loginKey = QStringLiteral("Login");
    localize();
    // The reverse of setLoggedIn: the button logs in again on its next click.
    disconnect(form->loginButton, &QPushButton::clicked, this, &OptionsPage::onLogoutClicked);
    connect(form->loginButton, &QPushButton::clicked, this, &OptionsPage::onLoginClicked,
            Qt::UniqueConnection);
}

// The reasons to register, and the line above them, mean nothing to a user
// who is logged in.
void OptionsPage::setWhyRegisterVisible(bool visible) {
    form->horizontalLine2->setVisible(visible);
    form->informationTitleLabel->setVisible(visible);
    form->informationLabel->setVisible(visible);
    fitSpacing();
}

void OptionsPage::onRegisterClicked() {
    form->followUsPanel->hide();
    form->rightPanel->hide();
    form->registerPanel->show();
    fitSpacing();
}

void OptionsPage::onRegisterCloseClicked() {
    form->registerPanel->hide();
    form->rightPanel->show();
}

void OptionsPage::onSubmitButtonClicked() {
    if (focusFirstEmpty({form->registerUserLineEdit, form->registerPassLineEdit1, form->registerPassLineEdit2,
                         form->registerEmailLineEdit})) {
        return;
    }
    // The passwords must match exactly; on a mismatch both are cleared and typing starts again in
    // the first.
    if (form->registerPassLineEdit1->text() != form->registerPassLineEdit2->text()) {
        showMessageBox(QStringLiteral("PasswordMismatchDialogTitle"),
                       QStringLiteral("PasswordMismatchDialogBody"), QStringLiteral("OK"), this,
                       QMessageBox::NoIcon);
        form->registerPassLineEdit1->clear();
        form->registerPassLineEdit2->clear();
        form->registerPassLineEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (service != nullptr) {
        service->signUp(form->registerEmailLineEdit->text().toUtf8().constData(),
                        form->registerUserLineEdit->text().toUtf8().constData(),
                        form->registerPassLineEdit1->text().toUtf8().constData());
    }
}

// Reached through MainWindow::signedUp once the service confirms the account.
void OptionsPage::onSignedUp() {
    // The account exists; its password does not stay in the form.
    form->registerPassLineEdit1->clear();
    form->registerPassLineEdit2->clear();
    showMessageBox(QStringLiteral("RegistrationFeedbackDialogTitle"),
                   QStringLiteral("RegistrationFeedbackDialogBody"), QStringLiteral("OK"), this,
                   QMessageBox::NoIcon);
    form->registerPanel->hide();
    form->rightPanel->show();
}

// Called from MainWindow::showError before its box opens, so the field holds the focus once the
// box is answered.
void OptionsPage::onUsernameTaken() {
    giveFocus(form->registerUserLineEdit);
}

void OptionsPage::onEmailTaken() {
    giveFocus(form->registerEmailLineEdit);
}

void OptionsPage::onInvalidEmail() {
    giveFocus(form->registerEmailLineEdit);
}

void OptionsPage::onInvalidCredentials() {
    giveFocus(form->passLineEdit);
}

void OptionsPage::onReadEULAClicked() {
    // exec blocks until the dialog is answered; it is deleted right after rather than left to the
    // page.
    EULADialog* dialog = EULADialog::createLicenseDialog(this, true, Qt::WindowFlags());
    dialog->exec();
    delete dialog;
}

void OptionsPage::showPrivacyDialog() {
    EULADialog* dialog = EULADialog::createPrivacyDialog(this, true, Qt::WindowFlags());
    dialog->exec();
    delete dialog;
}

void OptionsPage::onReadPrivacyClicked() {
    showPrivacyDialog();
}

void OptionsPage::onOutTrafficClicked() {
    showPrivacyDialog();
}

void OptionsPage::onClearResultsClicked() {
    // The box comes first; without a service a confirmed answer does nothing.
    if (confirmDestructiveAction(QStringLiteral("ClearHistoryDialogTitle"),
                                 QStringLiteral("ClearHistoryDialogBody"),
                                 QStringLiteral("ClearHistoryDialogAccept"), this) &&
        service != nullptr) {
        service->clearResults();
    }
}

void OptionsPage::onExternalLinkClicked() {
    // sender() is null when the slot is called directly, and there is then no property to read.
    if (sender() == nullptr) {
        return;
    }
    const QUrl url(sender()->property(kLinkProperty).toString());
    // Only the maker's web pages and its mailbox; a link without one of
    // those schemes is a fault of the page, not something to hand on.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
    }
}

void OptionsPage::sendCustomResolution() {
    if (service != nullptr) {
        // A width of "1280" with an empty height sends 1280 and 0.
        service->setCustomResolution(number(form->customResWidthEdit), number(form->customResHeightEdit));
    }
}

void OptionsPage::onCustomResChecked(bool enable) {
    form->customResWidget->setEnabled(enable);
    form->customResHeightEdit->setEnabled(enable);
    form->customResWidthEdit->setEnabled(enable);
    if (enable) {
        sendCustomResolution();
    } else if (service != nullptr) {
        // Turning the switch off sends 0 by 0 and leaves the fields' text for the next time it is
        // turned on.
        service->setCustomResolution(0, 0);
    }
}

void OptionsPage::onCustomResEdited() {
    sendCustomResolution();
}

void OptionsPage::forceBrightness(bool state) {
    QPushButton* const buttons[] = {form->brightness0Button, form->brightness25Button,
                                    form->brightness50Button, form->brightness75Button,
                                    form->brightness100Button};
    if (!state && service != nullptr) {
        // Releasing the force sends 0.5 and unchecks every button, so none stays checked while
        // disabled.
        service->setCustomBrightness(0.5);
    }
    for (QPushButton* button : buttons) {
        button->setEnabled(state);
        if (!state) {
            button->setChecked(false);
        }
    }
}

void OptionsPage::onBrightnessButtonClicked(bool checked) {
    if (!checked) {
        if (service != nullptr) {
            // Unchecking the checked button sends 0.5, the value that turning the force off sends.
            service->setCustomBrightness(0.5);
        }
        return;
    }
    QPushButton* const buttons[] = {form->brightness0Button, form->brightness25Button,
                                    form->brightness50Button, form->brightness75Button,
                                    form->brightness100Button};
    for (int i = 0; i < 5; ++i) {
        if (buttons[i] == sender()) {
            if (service != nullptr) {
                // The index gives the value: brightness75Button, at index 3, sends 0.75, so the
                // array must stay in rising order.
                service->setCustomBrightness(i * 0.25);
            }
        } else {
            // setChecked does not emit clicked, so unchecking the others does not run this slot
            // again.
            buttons[i]->setChecked(false);
        }
    }
}

void OptionsPage::onRememberChecked(bool checked) {
    if (service != nullptr) {
        // Remember-me on means no logout when the program closes.
        service->setLogoutOnClose(!checked);
    }
}

void OptionsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every resize, from the window or a layout, fits the gaps again.
    fitSpacing();
}

// The form's gaps while the columns shown fit the page; a lower page, as in
// the smallest window, first closes them, and what is still too long
// scrolls.
void OptionsPage::fitSpacing() {
    QWidget* const columns[] = {form->settingPanel, form->rightPanel, form->registerContentWidget,
                                form->followUsContentWidget};
    auto setSpacing = [&](int spacing) {
        for (QWidget* column : columns) {
            column->layout()->setSpacing(spacing);
        }
    };
    // Full gaps first, so the hints below are measured with them.
    setSpacing(16);
    // Asked of the columns' own layouts: the widgets' size hints are cached
    // until the next layout pass and still count the old gaps.
    const int room =
        height() - form->topBar->height() - form->bottomLine1->height() - form->bottomLine2->height();
    // With a page 700 high, a top bar of 60 and two lines of 1, room is 638; a visible column
    // whose layout wants 650 switches all to 8.
    for (QWidget* column : columns) {
        // isVisibleTo(this) counts a column shown within the page even while the page itself is
        // hidden; hidden panels do not count.
        if (column->isVisibleTo(this) && column->layout()->sizeHint().height() > room) {
            // One column that is too tall narrows the gaps of all four, so columns side by side
            // keep equal gaps.
            setSpacing(8);
            return;
        }
    }
}

}  // namespace QtUI

#include "euladialog.h"

#include <QUrl>

#include "messagebox.h"
#include "ui_euladialog.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

QString text(const char* key) {
    return Dictionary::instance()->translate(QString::fromLatin1(key));
}

}  // namespace

EULADialog::EULADialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags, int mode)
    : QDialog(parent), form(new Ui::EULADialog), infoOnly(infoOnly), mode(mode) {
    form->setupUi(this);
    // The browser's scroll-bar rules are lost under the dialog's own sheet
    // when they are set before the dialog is polished; set again, they hold.
    ensurePolished();
    const QString browserSheet = form->textBrowser->styleSheet();
    form->textBrowser->setStyleSheet(QString());
    form->textBrowser->setStyleSheet(browserSheet);
    if (flags != Qt::WindowFlags()) {
        setWindowFlags(flags);
    }
    // The texts arrive with the synchronised dictionary: the browser follows
    // no link itself, and only web links leave for the user's browser.
    form->textBrowser->setOpenLinks(false);
    form->textBrowser->setOpenExternalLinks(false);
    connect(form->textBrowser, &QTextBrowser::anchorClicked,
            [](const QUrl& url) { openWebLink(url.toString()); });
    connect(form->acceptButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(form->rejectButton, &QPushButton::clicked, this, &QDialog::reject);
    localize();
}

EULADialog::~EULADialog() {
    delete form;
}

EULADialog* EULADialog::createLicenseDialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags) {
    return new EULADialog(parent, infoOnly, flags, License);
}

EULADialog* EULADialog::createPrivacyDialog(QWidget* parent, bool infoOnly, Qt::WindowFlags flags) {
    return new EULADialog(parent, infoOnly, flags, Privacy);
}

void EULADialog::localize() {
    QString title;
    QString body;
    if (isLicense()) {
        title = text("LicenseDialogTitle");
        body = text("LicenseDialogBody");
    } else if (isPrivacy()) {
        title = text("PrivacyDialogTitle");
        body = text("PrivacyDialogBody");
    }
    setWindowTitle(title);
    form->textBrowser->setText(body);

    if (infoOnly) {
        form->acceptButton->setText(text("OK"));
        form->rejectButton->hide();
    } else {
        if (isLicense()) {
            form->acceptButton->setText(text("Accept"));
        } else if (isPrivacy()) {
            form->acceptButton->setText(text("Yes"));
        }
        form->rejectButton->show();
    }
    if (isLicense()) {
        form->rejectButton->setText(text("Decline"));
    } else if (isPrivacy()) {
        form->rejectButton->setText(text("No"));
    }
}

}  // namespace QtUI

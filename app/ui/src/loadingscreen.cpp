#include "loadingscreen.h"

#include <QCoreApplication>

#include "plaintext.h"
#include "stylesheeturl.h"
#include "ui_loadingscreen.h"
#include "uidictionary.h"

namespace {

const QString kOffscreenPostfix = QStringLiteral("_off");

}  // namespace

LoadingScreen::LoadingScreen(QWidget* parent) : QWidget(parent), ui(new Ui::LoadingScreen) {
    ui->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    ui->contentWidget->setStyleSheet(QStringLiteral("QWidget#contentWidget { border-image: none; }"));
    // A range of 0 to 0 makes the bar a busy indicator.
    ui->progressBar->setMinimum(0);
    ui->progressBar->setMaximum(0);
    ui->testNameLabel->clear();
    ui->descriptionLabel->clear();
}

LoadingScreen::~LoadingScreen() {
    delete ui;
}

void LoadingScreen::setTest(const QString& testId, const QString& picturePath) {
    ui->contentWidget->setStyleSheet(
        QStringLiteral("QWidget#contentWidget{border-image: url(%1) 0 0 0 0 stretch stretch;}")
            .arg(styleSheetUrl(picturePath)));

    const QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
    ui->testNameLabel->setText(dictionary->translate(testId));
    if (testId.endsWith(kOffscreenPostfix)) {
        const QString onscreenName =
            dictionary->translate(testId.left(testId.size() - kOffscreenPostfix.size()));
        ui->descriptionLabel->setText(QtUI::translateWithArgs(QStringLiteral("TestLoading"), {onscreenName}));
    } else {
        ui->descriptionLabel->clear();
    }
    ui->loadingTextLabel->setText(
        QtUI::translateWithArgs(QStringLiteral("IsLoading"), {QCoreApplication::applicationName()}));
}

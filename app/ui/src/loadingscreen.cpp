#include "loadingscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include "plaintext.h"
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
    ui->contentWidget->installEventFilter(this);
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
    // Read as a file, never through a style sheet: the path may hold
    // anything a directory name can.
    picture = QPixmap(picturePath);
    ui->contentWidget->update();

    const QtUI::Dictionary* dictionary = QtUI::Dictionary::instance();
    ui->testNameLabel->setText(dictionary->translate(testId));
    if (testId.endsWith(kOffscreenPostfix)) {
        const QString onscreenName =
            dictionary->translate(testId.left(testId.size() - kOffscreenPostfix.size()));
        ui->descriptionLabel->setText(QtUI::translateWithArgs(QStringLiteral("TestLoading"), {onscreenName}));
    } else {
        // The panel's left half would stay empty; it names the variant as
        // it does for an offscreen test.
        ui->descriptionLabel->setText(dictionary->translate(QStringLiteral("Onscreen")));
    }
    ui->loadingTextLabel->setText(
        QtUI::translateWithArgs(QStringLiteral("IsLoading"), {QCoreApplication::applicationName()}));
}

bool LoadingScreen::eventFilter(QObject* watched, QEvent* event) {
    // The style sheet's black has been painted by now; the picture covers
    // it at its own proportions, centred, its edges cut where the window's
    // shape differs from the picture's.
    if (watched == ui->contentWidget && event->type() == QEvent::Paint && !picture.isNull()) {
        const QSize area = ui->contentWidget->size();
        const QSize covering = picture.size().scaled(area, Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((area.width() - covering.width()) / 2, (area.height() - covering.height()) / 2),
                           covering);
        QPainter painter(ui->contentWidget);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, picture);
    }
    return QWidget::eventFilter(watched, event);
}

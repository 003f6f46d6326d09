/*
 * Drives the start-up window. The constructor lays out the form, centres the frameless window on
 * the primary screen and shows the opening message. setMessage translates each line and repeats it
 * in the window title. setProgress switches the bar between busy mode and a 0 to 1000 range.
 * updateSyncProgress turns byte counts into one translated line, and showStopped ends the sequence
 * by hiding the bar while keeping its room.
 */
#include "splashscreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

#include "plaintext.h"
#include "ui_splashscreen.h"
#include "uidictionary.h"

namespace {

// The bar's full range in determinate mode, so a fraction of 0.4567 becomes 457.
const int kProgressMaximum = 1000;
const double kMebibyte = 1048576.0;

// Halves go up, as the shown percentages and sizes have always done.
long long roundHalfUp(double value) {
    return static_cast<long long>(std::floor(value + 0.5));
}

// Gives the floor of the mebibyte count plus one: 1.0 MiB gives 1.5, rounded to 2; 1.6 MiB gives
// 2.1, rounded to 2; 0 bytes gives 0.5, rounded to 1.
QString wholeMebibytesPlusOne(long long bytes) {
    return QString::number(roundHalfUp(bytes / kMebibyte + 0.5));
}

}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent), form(new Ui::SplashScreen) {
    form->setupUi(this);
    // The messages come from the synchronised dictionary and the server.
    showPlainText(this);
    if (devicePixelRatio() > 1) {
        form->logoLabel->setStyleSheet(QStringLiteral(
            "QLabel#logoLabel         {             border-image: url(:/retina_logo.png);         }"));
    }
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(centredOn(screen->geometry(), size()));
    }
    setMessage(QStringLiteral("Loading"), QString());
    form->progressBar->setValue(0);
}

SplashScreen::~SplashScreen() {
    delete form;
}

void SplashScreen::setService(BenchmarkService* newService) {
    service = newService;
}

// QRect::right() is left + width - 1. For a 1920-wide screen and an 800-wide window, x is 1919 / 2
// - 799 / 2 = 959 - 399 = 560, the same as (1920 - 800) / 2.
QPoint SplashScreen::centredOn(const QRect& screen, const QSize& size) {
    return QPoint((screen.left() + screen.right()) / 2 - (size.width() - 1) / 2,
                  (screen.top() + screen.bottom()) / 2 - (size.height() - 1) / 2);
}

void SplashScreen::setMessage(const QString& message, const QString& detail) {
    const QString shown = QtUI::Dictionary::instance()->translate(message);
    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ') +
                   QCoreApplication::applicationVersion() + QStringLiteral(" - ") + shown);
    form->messageLabel->setText(shown);
    form->detailLabel->setText(detail);
}

void SplashScreen::setProgress(double fraction) {
    QProgressBar* bar = form->progressBar;
    // A NaN fraction passes neither test and leaves the bar as it was.
    if (fraction < 0) {
        if (bar->maximum() != 0) {
            bar->setMaximum(0);
        }
    } else if (fraction >= 0) {
        // Leaving busy mode restores the thousandths range before the value is set.
        if (bar->maximum() == 0) {
            bar->setMaximum(kProgressMaximum);
        }
        bar->setValue(static_cast<int>(roundHalfUp(bar->maximum() * fraction)));
    }
}

void SplashScreen::showStopped(const QString& message) {
    setMessage(message, QString());
    QSizePolicy policy = form->progressBar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    form->progressBar->setSizePolicy(policy);
    form->progressBar->hide();
}

void SplashScreen::updateSyncProgress(long long totalBytes, long long downloadedBytes, double fraction) {
    const QStringList args = {QString::number(roundHalfUp(fraction * 100)),
                              wholeMebibytesPlusOne(downloadedBytes), wholeMebibytesPlusOne(totalBytes)};
    setProgress(fraction);
    QString line = QtUI::translateWithArgs(QStringLiteral("SyncronizingLoadingString"), args);
    line.replace(QStringLiteral("%%"), QStringLiteral("%"));
    setMessage(line, QString());
}

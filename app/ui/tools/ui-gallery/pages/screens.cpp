// The screens around a test session: the splash screen while the service
// starts (busy, then synchronising) and the loading screen of a test.
#include <QCoreApplication>

#include "gallery.h"
#include "loadingscreen.h"
#include "splashscreen.h"

namespace {

const long long kMebibyte = 1048576;

// The loading screen names the program, which the program entry sets.
void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Vistrel GL"));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.13"));
}

// The loading picture as the service names it: the test pictures folder
// beside "bin", the test name and "_loading.png".
QString loadingPicture(const QString& testName) {
    return QCoreApplication::applicationDirPath() + "/../images/" + testName + "_loading.png";
}

}  // namespace

GALLERY_WINDOW_PAGE(loading_screen, window) {
    nameTheProgram();
    auto* screen = new LoadingScreen;
    screen->setTest(QStringLiteral("gl_alu_off"), loadingPicture(QStringLiteral("gl_alu")));
    return grabShown(screen, window);
}

GALLERY_WINDOW_PAGE(loading_screen_onscreen, window) {
    nameTheProgram();
    auto* screen = new LoadingScreen;
    screen->setTest(QStringLiteral("gl_fernwood"), loadingPicture(QStringLiteral("gl_fernwood")));
    return grabShown(screen, window);
}

GALLERY_PAGE(splash_busy) {
    auto* splash = new SplashScreen;
    splash->setMessage(QStringLiteral("Loading"), QString());
    splash->setProgress(-1);
    return grabShown(splash, QSize(960, 540));
}

GALLERY_PAGE(splash_sync) {
    auto* splash = new SplashScreen;
    splash->updateSyncProgress(27 * kMebibyte, 12 * kMebibyte, 0.45);
    return grabShown(splash, QSize(960, 540));
}

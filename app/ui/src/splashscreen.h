#pragma once

#include <QString>
#include <QWidget>

class BenchmarkService;

namespace Ui {
class SplashScreen;
}

// The frameless window from start-up until the service is ready: the logo,
// a progress bar and one line naming the current step or the progress of
// the synchronisation. The window title repeats the line.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    void setService(BenchmarkService* service);
    // message is a dictionary key, or shown as it is when it is none.
    void setMessage(const QString& message, const QString& detail);
    // 0 to 1 fills the bar in thousandths; a negative fraction makes it busy.
    void setProgress(double fraction);
    void updateSyncProgress(long long totalBytes, long long downloadedBytes, double fraction);
    // The service has stopped for good: the message stays, the bar goes
    // (its room is kept, so the message does not move).
    void showStopped(const QString& message);

    // Where a window of the given size stands centred on the screen.
    static QPoint centredOn(const QRect& screen, const QSize& size);

private:
    Ui::SplashScreen* form;
    BenchmarkService* service = nullptr;
};

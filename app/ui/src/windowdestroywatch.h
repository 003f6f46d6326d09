#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Tells when another X client destroys a top-level window of ours, as
// `xdotool windowclose` or a task manager's kill does. Qt keeps the widget
// as if it were still shown, so nothing else notices, and without its
// window the program would run on unseen. Windows that the program destroys
// or recreates itself are not reported. GUI thread only.
class WindowDestroyWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Watches `window` for as long as both live.
    explicit WindowDestroyWatch(QWidget* window);
    ~WindowDestroyWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

signals:
    // Queued: it comes from the event loop, after the native event.
    void destroyedFromOutside();

private:
    QPointer<QWidget> window;
};

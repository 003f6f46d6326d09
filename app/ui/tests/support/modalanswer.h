#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// Once a modal window is on screen, hands it to `inspect` and then clicks
// its button of the given object name ("acceptButton", "rejectButton"). A
// window without that button is closed, so the test fails instead of hanging.
inline void answerNextModal(const QString& buttonName, std::function<void(QWidget*)> inspect = {}) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (inspect) {
            inspect(modal);
        }
        if (!modal->isVisible()) {
            return;  // the inspection answered it
        }
        if (auto* button = modal->findChild<QAbstractButton*>(buttonName)) {
            button->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(-1);
        }
    });
    timer->start(10);
}

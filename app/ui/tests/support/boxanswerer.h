#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <deque>

// Answers the message boxes that open while it lives, in order: notes each
// box's title and text, then clicks its accept button (true) or its reject
// button (false). Boxes beyond the given answers are accepted.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::deque<bool> answers = {}) : answers(std::move(answers)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start(5);
    }

    QStringList titles;
    QStringList texts;

private:
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        titles << box->windowTitle();
        texts << box->text();
        bool accept = true;
        if (!answers.empty()) {
            accept = answers.front();
            answers.pop_front();
        }
        auto* button = box->findChild<QPushButton*>(accept ? QStringLiteral("acceptButton")
                                                           : QStringLiteral("rejectButton"));
        (button ? button : box->findChild<QPushButton*>(QStringLiteral("acceptButton")))->click();
    }

    std::deque<bool> answers;
    QTimer timer;
};

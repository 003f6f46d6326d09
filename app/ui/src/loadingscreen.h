#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace Ui {
class LoadingScreen;
}

// What the benchmark page shows while a test loads: the test's picture
// behind its name, a line about what is loading, and a busy bar.
class LoadingScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoadingScreen(QWidget* parent = nullptr);
    ~LoadingScreen() override;

    void setTest(const QString& testId, const QString& picturePath);

protected:
    // Draws the picture behind the content panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::LoadingScreen* ui;
    QPixmap picture;
};

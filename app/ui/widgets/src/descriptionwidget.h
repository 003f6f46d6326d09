#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class DescriptionWidget;
}

// The side panel that describes one test: a top bar with the title and
// "Close", the test's picture and its description.
class DescriptionWidget : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionWidget(QWidget* parent = nullptr);
    ~DescriptionWidget() override;

    // Keys, translated when set; localize() does not translate them again.
    void setTitle(const QString& key);
    void setDescription(const QString& key, const QStringList& args);
    // A resource or file path, used as it is (see fullPicturePath for the
    // large form of a test picture).
    void setPicture(const QString& path);
    void setPixmap(const QPixmap& pixmap);

public slots:
    void localize();

signals:
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPicture();

    Ui::DescriptionWidget* form;
    QString titleKey;
    QString descriptionKey;
    QStringList descriptionArgs;
};

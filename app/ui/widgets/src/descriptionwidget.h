#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Ui {
class DescriptionWidget;
}

// The side panel that describes one test: a dark top bar with the title and
// a close button, a large picture and the description text in a scroll
// area. It keeps the keys; only the close button follows a language change.
class DescriptionWidget : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionWidget(QWidget* parent = nullptr);
    ~DescriptionWidget() override;

    void setTitle(const QString& key);
    void setDescription(const QString& key, const QStringList& args);
    // A resource (":/x.png") or file path of the picture.
    void setPicture(const QString& url);
    void setPixmap(const QPixmap& pixmap);

    QString titleKey() const { return title; }
    QString descriptionKey() const { return description; }
    QStringList descriptionArgs() const { return args; }

signals:
    void closeClicked();

public slots:
    void localize();

private:
    Ui::DescriptionWidget* ui;
    QString title;
    QString description;
    QStringList args;
};

// A path as the quoted argument of a style sheet's url(): blanks,
// parentheses, quotes and backslashes in it neither end the value early nor
// change the rest of the style sheet.
QString styleSheetUrl(const QString& path);

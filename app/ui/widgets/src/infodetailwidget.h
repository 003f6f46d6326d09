#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class InfoDetailWidget;
}

// One key/value line of the information page's detail panel. Both texts are
// shown as given, never looked up in the dictionary.
class InfoDetailWidget : public QWidget {
    Q_OBJECT
public:
    explicit InfoDetailWidget(QWidget* parent = nullptr);
    ~InfoDetailWidget() override;

    static InfoDetailWidget* create(const QString& key, const QString& value, QWidget* parent = nullptr);

    void setKey(const QString& key);
    QString key() const;
    void setValue(const QString& value);
    QString value() const;
    // Stretch of the key and the value column (2 against 1 from the form).
    void setStretch(int keyStretch, int valueStretch);

private:
    std::unique_ptr<Ui::InfoDetailWidget> ui;
};

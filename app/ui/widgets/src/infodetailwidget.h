#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class InfoDetailWidget;
}

// One key/value line of the information page's detail panel. Both texts are
// shown as given, never looked up in the dictionary, and wrap only between
// words and after the "_" of names.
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

    // The widths the key and the value column need so that no word breaks
    // inside and names break only after an "_".
    int keyColumnWidth() const;
    int valueColumnWidth() const;
    // The lines of one panel share the widest, so that their dividers line up.
    void setColumnWidths(int keyWidth, int valueWidth);

private:
    std::unique_ptr<Ui::InfoDetailWidget> ui;
    QString keyText;
    QString valueText;
};

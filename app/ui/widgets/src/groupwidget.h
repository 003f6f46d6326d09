#pragma once

#include <QModelIndex>
#include <QString>
#include <QWidget>

namespace Ui {
class GroupWidget;
}

// The header row of a group of tests: the group's title, a check picture
// standing for the whole group and the captions over the tests' onscreen and
// offscreen columns. A click toggles the group when the picture is shown.
class GroupWidget : public QWidget {
    Q_OBJECT
public:
    GroupWidget(const QString& titleKey, QWidget* parent = nullptr);
    ~GroupWidget() override;

    static GroupWidget* createCheckableWithColumns(const QString& titleKey, QWidget* parent);
    static GroupWidget* createCheckable(const QString& titleKey, QWidget* parent);
    static GroupWidget* createWithColumns(const QString& titleKey, QWidget* parent);
    static GroupWidget* createPlain(const QString& titleKey, QWidget* parent);

    // Emits nothing.
    void setChecked(bool checked);
    bool isChecked() const { return checked; }
    QString titleKey() const { return titleKeyValue; }
    void setCaptionsVisible(bool visible);
    void setCheckVisible(bool visible);
    void setSelectable(bool selectable);
    void setDisabledLook(bool disabled);
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }

    QString checkStyle(bool checked) const;

public slots:
    void localize();

signals:
    // The new state after a user toggle.
    void toggled(bool checked);
    // After every click on the row.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::GroupWidget* form;
    bool checked = true;
    bool pressed = false;
    QString titleKeyValue;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
};

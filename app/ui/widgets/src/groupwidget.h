#pragma once

#include <QModelIndex>
#include <QString>
#include <QWidget>

namespace Ui {
class GroupWidget;
}

// The header row of a test group: its title, optionally a check picture
// that stands for every test under it, and optionally the "Onscreen" and
// "Offscreen" captions of the two columns below.
class GroupWidget : public QWidget {
    Q_OBJECT
public:
    GroupWidget(const QString& titleKey, QWidget* parent = nullptr);
    ~GroupWidget() override;

    static GroupWidget* createCheckableWithColumns(const QString& title, QWidget* parent);
    static GroupWidget* createCheckable(const QString& title, QWidget* parent);
    static GroupWidget* createWithColumns(const QString& title, QWidget* parent);
    static GroupWidget* createPlain(const QString& title, QWidget* parent);

    // Emits nothing.
    void setChecked(bool checked);
    bool isChecked() const { return checked; }
    QString titleKey() const { return title; }
    void setCaptionsVisible(bool visible);
    void setCheckVisible(bool visible);
    void setSelectable(bool selectable);
    void setDisabledLook(bool disabled);
    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }
    QString checkStyle(bool checked) const;

signals:
    // The new state after the user toggled the group.
    void toggled(bool checked);
    void clicked();

public slots:
    void localize();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static GroupWidget* create(const QString& title, QWidget* parent, bool captions, bool check);

    Ui::GroupWidget* ui;
    bool checked = true;
    bool pressed = false;
    QString title;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
};

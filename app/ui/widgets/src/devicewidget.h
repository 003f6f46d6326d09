#pragma once

#include <QModelIndex>
#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class DeviceWidget;
}

// A row of the device list: the type picture and name on the left, on the
// right a radio button (when the device can be chosen) or a comment. A
// chosen device cannot be unchosen from its own row.
class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceWidget(QWidget* parent = nullptr);
    ~DeviceWidget() override;

    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }
    void setName(const std::string& name);
    void setType(const std::string& type);
    void setComment(const std::string& key);
    // Emits nothing.
    void setChecked(bool checked);
    bool isChecked() const;
    void setSelectable(bool selectable);
    void setDisabledLook(bool disabled);

signals:
    // The user chose this device.
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onRadioButtonToggled(bool checked);

private:
    QRect checkZone() const;

    std::unique_ptr<Ui::DeviceWidget> ui;
    QWidget* pressedZone = nullptr;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
};

#pragma once

#include <QModelIndex>
#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class DeviceWidget;
}

// The row of one test configuration: type picture and name, and on the right
// either a radio button (the configuration can be chosen) or a comment (why
// it cannot). A click on the right half chooses it; the row itself never
// unchooses it, only setChecked(false) does.
class DeviceWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceWidget(QWidget* parent = nullptr);
    ~DeviceWidget() override;

    void setIndex(const QModelIndex& index) { modelIndex = index; }
    QModelIndex index() const { return modelIndex; }
    void setName(const std::string& name);
    void setType(const std::string& type);
    // A dictionary key.
    void setComment(const std::string& key);
    void setChecked(bool checked);
    bool isChecked() const;
    void setSelectable(bool selectable);
    void setDisabledLook(bool disabled);

    // The picture file the type shows, as setType chose it: "config_cpu.png",
    // "retina_config_cpu.png" on a high-density screen, ".png" for no type.
    QString typePictureFile() const { return typePicture; }

signals:
    // The user chose this configuration.
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void onRadioButtonToggled(bool checked);

private:
    QRect checkZone() const;
    QString radioStyle(const QString& colour) const;

    std::unique_ptr<Ui::DeviceWidget> form;
    QWidget* pressedZone = nullptr;
    double pixelRatio = 1.0;
    QModelIndex modelIndex;
    QString typePicture;
};

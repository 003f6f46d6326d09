#include "devicewidget.h"

#include <QMouseEvent>

#include "devicetypepicture.h"
#include "ui_devicewidget.h"
#include "uidictionary.h"

DeviceWidget::DeviceWidget(QWidget* parent) : QWidget(parent), ui(new Ui::DeviceWidget) {
    ui->setupUi(this);
    pixelRatio = devicePixelRatioF();
    if (pixelRatio > 1.0) {
        ui->imageLabel->setStyleSheet(QStringLiteral(
            "QLabel#imageLabel { border-image: url(:/retina_cpu.png) 0 0 0 0 stretch stretch; }"));
        ui->radioButton->setStyleSheet(
            QStringLiteral("QRadioButton::indicator:unchecked { border-image: "
                           "url(:/retina_checkbox_uncheck.png) 0 0 0 0 stretch "
                           "stretch; } QRadioButton::indicator:checked { border-image: "
                           "url(:/retina_checkbox_check.png) 0 0 0 0 "
                           "stretch stretch; }"));
    }
    connect(ui->radioButton, &QRadioButton::toggled, this, &DeviceWidget::onRadioButtonToggled);
}

DeviceWidget::~DeviceWidget() = default;

void DeviceWidget::setName(const std::string& name) {
    ui->deviceNameLabel->setText(QString::fromStdString(name));
}

void DeviceWidget::setType(const std::string& type) {
    QString file = deviceTypePicture(QString::fromStdString(type)) + QLatin1String(".png");
    if (pixelRatio > 1.0) {
        file.prepend(QLatin1String("retina_"));
    }
    ui->imageLabel->setStyleSheet(
        QStringLiteral("QLabel#imageLabel { border-image: url(:/%1) 0 0 0 0 stretch stretch; }").arg(file));
}

void DeviceWidget::setComment(const std::string& key) {
    ui->commentLabel->setText(QtUI::Dictionary::instance()->translate(QString::fromStdString(key)));
}

void DeviceWidget::setChecked(bool checked) {
    {
        const QSignalBlocker blocker(ui->radioButton);
        ui->radioButton->setChecked(checked);
    }
    const QString colour = property(checked ? "selectColor" : "unselectColor").toString();
    ui->checkWidget->setStyleSheet(
        QStringLiteral("QWidget#checkWidget { background-color: %1 }").arg(colour));
    ui->radioButton->setStyleSheet(
        QStringLiteral("QRadioButton::indicator:unchecked { background-color: %1; border-image: "
                       "url(:/retina_checkbox_uncheck.png) 0 0 0 0 stretch stretch; } "
                       "QRadioButton::indicator:checked { background-color: %1; border-image: "
                       "url(:/retina_checkbox_check.png) 0 0 0 0 stretch stretch; }")
            .arg(colour));
}

bool DeviceWidget::isChecked() const {
    return ui->radioButton->isChecked();
}

void DeviceWidget::setSelectable(bool selectable) {
    setEnabled(selectable);
    ui->radioButton->setVisible(selectable);
    ui->commentLabel->setVisible(!selectable);
}

void DeviceWidget::setDisabledLook(bool disabled) {
    setSelectable(!disabled);
}

QRect DeviceWidget::checkZone() const {
    return QRect(ui->titleWidget->width() + ui->verticalSpace->width(), 0, ui->checkWidget->width(),
                 ui->checkWidget->height());
}

void DeviceWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && checkZone().contains(event->localPos().toPoint())) {
        pressedZone = ui->checkWidget;
    }
}

void DeviceWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (pressedZone == ui->checkWidget && checkZone().contains(event->localPos().toPoint())) {
        ui->radioButton->click();
    }
    pressedZone = nullptr;
}

void DeviceWidget::onRadioButtonToggled(bool checked) {
    if (checked) {
        setChecked(true);
        emit toggled(true);
        return;
    }
    const QSignalBlocker blocker(ui->radioButton);
    ui->radioButton->setChecked(true);
}

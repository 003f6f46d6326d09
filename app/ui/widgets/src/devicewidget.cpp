/*
 * Builds one configuration row from a designer form and keeps its radio button checked once
 * chosen. A click on the right half, or on the button itself, reaches onRadioButtonToggled, which
 * restyles the row and emits toggled. setChecked changes the button with its signals blocked, so
 * code that drives the row does not see its own change echoed back. Pictures switch to the
 * double-size files when the screen ratio read at construction is above 1.
 */
#include "devicewidget.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "devicetypepicture.h"
#include "plaintext.h"
#include "stylesheeturl.h"
#include "ui_devicewidget.h"
#include "uidictionary.h"

DeviceWidget::DeviceWidget(QWidget* parent) : QWidget(parent), form(new Ui::DeviceWidget) {
    form->setupUi(this);
    showPlainText(this);
    pixelRatio = devicePixelRatioF();
    // On a high-density screen the picture starts as the double-size CPU picture until setType
    // replaces it. The indicator gets the double-size style with no background.
    if (pixelRatio > 1.0) {
        form->imageLabel->setStyleSheet(QStringLiteral(
            "QLabel#imageLabel { border-image: url(:/retina_cpu.png) 0 0 0 0 stretch stretch; }"));
        form->radioButton->setStyleSheet(radioStyle(QString()));
    }
    connect(form->radioButton, &QRadioButton::toggled, this, &DeviceWidget::onRadioButtonToggled);
}

DeviceWidget::~DeviceWidget() = default;

bool DeviceWidget::isChecked() const {
    return form->radioButton->isChecked();
}

QString DeviceWidget::radioStyle(const QString& colour) const {
    // The double-size pictures at every ratio: the indicator is drawn at
    // 22 px, and the plain pictures are smaller than that.
    const QString background =
        colour.isEmpty() ? QString() : QStringLiteral(" background-color: %1;").arg(colour);
    // Both indicator rules share the one %1, so a colour "#fff" puts " background-color: #fff;"
    // into each of them, and an empty colour adds nothing.
    return QStringLiteral(
               "QRadioButton::indicator:unchecked { width: 22px; height: 22px;%1 border-image: "
               "url(:/retina_checkbox_uncheck.png) 0 0 0 0 stretch stretch; } "
               "QRadioButton::indicator:checked { width: 22px; height: 22px;%1 border-image: "
               "url(:/retina_checkbox_check.png) 0 0 0 0 stretch stretch; }")
        .arg(background);
}

void DeviceWidget::setName(const std::string& name) {
    form->deviceNameLabel->setText(QString::fromStdString(name));
}

void DeviceWidget::setType(const std::string& type) {
    QString file = deviceTypePicture(QString::fromStdString(type)) + QStringLiteral(".png");
    if (pixelRatio > 1.0) {
        // For example, type "dGPU" gives "config_dgpu.png", or "retina_config_dgpu.png" here.
        file.prepend(QLatin1String("retina_"));
    }
    typePicture = file;
    form->imageLabel->setStyleSheet(
        QStringLiteral("QLabel#imageLabel { border-image: url(%1) 0 0 0 0 stretch stretch; }")
            .arg(styleSheetUrl(QStringLiteral(":/") + file)));
}

void DeviceWidget::setComment(const std::string& key) {
    form->commentLabel->setText(QtUI::translateWithArgs(QString::fromStdString(key)));
}

void DeviceWidget::setChecked(bool checked) {
    {
        const QSignalBlocker blocker(form->radioButton);
        form->radioButton->setChecked(checked);
    }
    // The colours come from the widget's dynamic properties; a property that is not set gives an
    // empty string.
    const QString colour = property(checked ? "selectColor" : "unselectColor").toString();
    // Only while enabled: a configuration that cannot be chosen keeps the
    // grey of a disabled row behind its comment.
    form->checkWidget->setStyleSheet(
        QStringLiteral("QWidget#checkWidget:enabled { background-color: %1 }").arg(colour));
    form->radioButton->setStyleSheet(radioStyle(colour));
}

void DeviceWidget::setSelectable(bool selectable) {
    setEnabled(selectable);
    form->radioButton->setVisible(selectable);
    form->commentLabel->setVisible(!selectable);
}

void DeviceWidget::setDisabledLook(bool disabled) {
    setSelectable(!disabled);
}

void DeviceWidget::onRadioButtonToggled(bool checked) {
    if (checked) {
        setChecked(true);
        emit toggled(true);
        return;
    }
    // An uncheck is undone silently, so the row stays chosen and no toggled(false) is emitted.
    const QSignalBlocker blocker(form->radioButton);
    form->radioButton->setChecked(true);
}

// The right half of the row: the radio button and the space around it.
QRect DeviceWidget::checkZone() const {
    const int x = form->titleWidget->width() + form->verticalSpace->width();
    return QRect(x, 0, form->checkWidget->width(), form->checkWidget->height());
}

void DeviceWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && checkZone().contains(event->localPos().toPoint())) {
        // Only a left press inside the check zone is remembered; the release decides whether it
        // counts.
        pressedZone = form->checkWidget;
    }
}

void DeviceWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    QWidget* pressed = pressedZone;
    pressedZone = nullptr;
    // A choice needs both the press and the release inside the zone, so dragging out before
    // release chooses nothing. click() then goes through the radio button's own toggled path.
    if (pressed == form->checkWidget && checkZone().contains(event->localPos().toPoint())) {
        form->radioButton->click();
    }
}

#include "groupwidget.h"

#include <QMouseEvent>

#include "ui_groupwidget.h"
#include "uidictionary.h"

GroupWidget::GroupWidget(const QString& titleKey, QWidget* parent)
    : QWidget(parent), ui(new Ui::GroupWidget), title(titleKey) {
    ui->setupUi(this);
    pixelRatio = devicePixelRatioF();
    ui->checkLabel->setStyleSheet(checkStyle(true));
    localize();
}

GroupWidget::~GroupWidget() {
    delete ui;
}

GroupWidget* GroupWidget::create(const QString& title, QWidget* parent, bool captions, bool check) {
    auto* row = new GroupWidget(title, parent);
    row->setCaptionsVisible(captions);
    row->setCheckVisible(check);
    return row;
}

GroupWidget* GroupWidget::createCheckableWithColumns(const QString& title, QWidget* parent) {
    return create(title, parent, true, true);
}

GroupWidget* GroupWidget::createCheckable(const QString& title, QWidget* parent) {
    return create(title, parent, false, true);
}

GroupWidget* GroupWidget::createWithColumns(const QString& title, QWidget* parent) {
    return create(title, parent, true, false);
}

GroupWidget* GroupWidget::createPlain(const QString& title, QWidget* parent) {
    return create(title, parent, false, false);
}

void GroupWidget::setChecked(bool state) {
    checked = state;
    ui->checkLabel->setStyleSheet(checkStyle(checked));
}

void GroupWidget::setCaptionsVisible(bool visible) {
    ui->onOffscreenWidget->setVisible(visible);
    ui->verticalLine0->setVisible(visible);
}

void GroupWidget::setCheckVisible(bool visible) {
    ui->checkLabel->setVisible(visible);
}

void GroupWidget::setSelectable(bool selectable) {
    setEnabled(selectable);
}

void GroupWidget::setDisabledLook(bool disabled) {
    setEnabled(!disabled);
}

QString GroupWidget::checkStyle(bool state) const {
    QString picture =
        state ? QStringLiteral("group_checkbox_check.png") : QStringLiteral("group_checkbox_uncheck.png");
    if (pixelRatio > 1.0) {
        picture.prepend(QLatin1String("retina_"));
    }
    return QStringLiteral("QLabel#checkLabel { border-image: url(:/%1) 0 0 0 0 stretch stretch; }")
        .arg(picture);
}

void GroupWidget::localize() {
    ui->groupLabel->setText(QtUI::Dictionary::instance()->translate(title));
    ui->onscreenLabel->setText(QtUI::Dictionary::instance()->translate("Onscreen"));
    ui->offscreenLabel->setText(QtUI::Dictionary::instance()->translate("Offscreen"));
}

void GroupWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = true;
    }
}

void GroupWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed) {
        return;
    }
    pressed = false;
    if (!ui->checkLabel->isHidden()) {
        setChecked(!checked);
        emit toggled(checked);
    }
    emit clicked();
}

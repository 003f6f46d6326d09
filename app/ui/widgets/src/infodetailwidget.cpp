#include "infodetailwidget.h"

#include <QBoxLayout>

#include "plaintext.h"
#include "ui_infodetailwidget.h"

InfoDetailWidget::InfoDetailWidget(QWidget* parent) : QWidget(parent), ui(new Ui::InfoDetailWidget) {
    ui->setupUi(this);
    showPlainText(this);
}

InfoDetailWidget::~InfoDetailWidget() = default;

InfoDetailWidget* InfoDetailWidget::create(const QString& key, const QString& value, QWidget* parent) {
    auto* widget = new InfoDetailWidget(parent);
    widget->setKey(key);
    widget->setValue(value);
    return widget;
}

void InfoDetailWidget::setKey(const QString& key) {
    ui->keyLabel->setText(key);
}

QString InfoDetailWidget::key() const {
    return ui->keyLabel->text();
}

void InfoDetailWidget::setValue(const QString& value) {
    ui->valueLabel->setText(value);
}

QString InfoDetailWidget::value() const {
    return ui->valueLabel->text();
}

void InfoDetailWidget::setStretch(int keyStretch, int valueStretch) {
    auto* layout = static_cast<QBoxLayout*>(ui->mainWidget->layout());
    layout->setStretch(0, keyStretch);
    layout->setStretch(2, valueStretch);
}

/*
 * Fills a generated form with one key and one value, storing the raw texts beside labels that show
 * them as prepared by wrapOnlyBetweenWords. The width queries measure the stored text against each
 * label, so a panel can ask every line, take the widest and hand it back through setColumnWidths.
 */
#include "infodetailwidget.h"

#include <QBoxLayout>
#include <QLabel>

#include "linebreaks.h"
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
    // The raw key is kept because the label holds the wrapped form, and key() returns what was
    // given.
    keyText = key;
    ui->keyLabel->setText(wrapOnlyBetweenWords(ui->keyLabel, key));
}

QString InfoDetailWidget::key() const {
    return keyText;
}

void InfoDetailWidget::setValue(const QString& value) {
    valueText = value;
    ui->valueLabel->setText(wrapOnlyBetweenWords(ui->valueLabel, value));
}

QString InfoDetailWidget::value() const {
    return valueText;
}

void InfoDetailWidget::setStretch(int keyStretch, int valueStretch) {
    // The cast relies on the form giving mainWidget a box layout; items 0 and 2 are the key and
    // value columns, and item 1 between them keeps its stretch.
    auto* layout = static_cast<QBoxLayout*>(ui->mainWidget->layout());
    layout->setStretch(0, keyStretch);
    layout->setStretch(2, valueStretch);
}

int InfoDetailWidget::keyColumnWidth() const {
    return unbrokenWordsWidth(ui->keyLabel, keyText);
}

int InfoDetailWidget::valueColumnWidth() const {
    return unbrokenWordsWidth(ui->valueLabel, valueText);
}

void InfoDetailWidget::setColumnWidths(int keyWidth, int valueWidth) {
    // Only minimums are set, so a column can still grow beyond the shared width.
    ui->keyLabel->setMinimumWidth(keyWidth);
    ui->valueLabel->setMinimumWidth(valueWidth);
}

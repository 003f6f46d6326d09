/*
 * Shows one test as a selectable row with a translated, elided title and description, and tints
 * its description panel when the row is selected or deselected. The constructor connects the base
 * class's selected and deselected signals to the tint slots. localize runs again on every show and
 * resize, because the elision depends on the labels' current widths.
 */
#include "comparetestrow.h"

#include "ui_comparetestrow.h"
#include "uidictionary.h"

CompareTestRow::CompareTestRow(const QString& title, const QString& description, QWidget* parent)
    : SelectableWidget(parent), ui(new Ui::CompareTestRow), titleKey(title), descriptionKey(description) {
    ui->setupUi(this);
    connect(this, &SelectableWidget::selected, this, &CompareTestRow::onSelected);
    connect(this, &SelectableWidget::deselected, this, &CompareTestRow::onDeselected);
    localize();
}

CompareTestRow::~CompareTestRow() = default;

void CompareTestRow::setIcon(const QIcon& icon) {
    ui->testIconLabel->setPixmap(icon.pixmap(ui->testIconLabel->size(), QIcon::Normal, QIcon::Off));
}

void CompareTestRow::localize() {
    // The name fills one line, the description about two.
    const QFontMetrics titleMetrics(ui->titleLabel->font());
    ui->titleLabel->setText(
        titleMetrics.elidedText(QtUI::translateWithArgs(titleKey), Qt::ElideRight, ui->titleLabel->width()));
    const QFontMetrics descriptionMetrics(ui->descriptionLabel->font());
    // The description may use 1.75 label widths of text before the ellipsis. For example, a
    // 200-pixel label gets 350 pixels of text.
    ui->descriptionLabel->setText(
        descriptionMetrics.elidedText(QtUI::translateWithArgs(descriptionKey), Qt::ElideRight,
                                      qRound(ui->descriptionLabel->width() * 1.75)));
}

void CompareTestRow::resizeEvent(QResizeEvent* event) {
    SelectableWidget::resizeEvent(event);
    localize();
}

void CompareTestRow::showEvent(QShowEvent* event) {
    SelectableWidget::showEvent(event);
    localize();
}

void CompareTestRow::setPanelColor(const char* property) {
    // The colour comes from the dynamic property named by the caller, selectColor or
    // unselectColor. An unset property gives an empty string here, so the rule names no colour.
    ui->descriptionPanel->setStyleSheet(
        QString("QWidget { background-color: %1; }").arg(this->property(property).toString()));
}

void CompareTestRow::onSelected() {
    setPanelColor("selectColor");
}

void CompareTestRow::onDeselected() {
    setPanelColor("unselectColor");
}

/*
 * A test row with three parts: a description with title and text, a check panel with onscreen and
 * offscreen boxes, and a result panel with onscreen and offscreen scores. The create functions
 * decide which parts show. Titles and descriptions are kept as translation keys and rendered again
 * on resize, show and localize, because the title is elided and the description cut to the labels'
 * widths. A mouse press and release in one zone, worked out from the parts' widths, becomes a box
 * toggle, a result request or a selection. The box flags change only while the row is enabled.
 */
#include "testwidget.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTextLayout>

#include "iconpixmap.h"
#include "plaintext.h"
#include "stylesheeturl.h"
#include "ui_testwidget.h"
#include "uidictionary.h"

namespace {

// The description as two lines of the given width, the second elided at the
// right. A word longer than a line is broken, so that the label's own word
// wrapping never needs a third line.
QString twoLines(const QString& text, const QFont& font, int width) {
    // Only the first line is laid out; where it ends is where the second line starts.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    int end = text.size();
    // Without a valid line, end stays at the text's size and the text is returned as it is.
    if (first.isValid()) {
        first.setLineWidth(width);
        end = first.textStart() + first.textLength();
    }
    layout.endLayout();
    // Text that fits on one line ends at or past its size and is kept whole.
    if (end >= text.size()) {
        return text;
    }
    // The rest is trimmed of the space left at the break before it is elided to one line.
    const QString rest = QFontMetrics(font).elidedText(text.mid(end).trimmed(), Qt::ElideRight, width);
    return text.left(end).trimmed() + QLatin1Char('\n') + rest;
}

QString translated(const QString& key) {
    return QtUI::translateWithArgs(key);
}

}  // namespace

TestWidget::TestWidget(const QString& titleKey, const QString& descriptionKey,
                       const QStringList& descriptionArgs, QWidget* parent)
    : SelectableWidget(parent),
      form(new Ui::TestWidget),
      titleKeyValue(titleKey),
      descriptionKeyValue(descriptionKey),
      descriptionArgsValue(descriptionArgs) {
    form->setupUi(this);
    showPlainText(this);
    // Read once here; it picks the retina pictures for the arrows and boxes, and it is passed to
    // iconPixmap in setIcon.
    pixelRatio = devicePixelRatioF();
    if (pixelRatio > 1.0) {
        const QString arrow =
            QStringLiteral("QLabel { border-image: url(:/retina_arrow.png) 0 0 0 0 stretch stretch; }");
        form->openArrowLabel->setStyleSheet(arrow);
        form->onscreenArrowLabel->setStyleSheet(arrow);
        form->offscreenArrowLabel->setStyleSheet(arrow);
    }
    // Shown again by applyEnabledLook while the row is disabled.
    form->incompatibleLabel->hide();
    // Both boxes start with the checked look; setOnscreenChecked and setOffscreenChecked repaint
    // them.
    applyCheckLook(form->onscreenCheckWidget, QStringLiteral("onscreenCheckLabel"), true);
    applyCheckLook(form->offscreenCheckWidget, QStringLiteral("offscreenCheckLabel"), true);
    // Rendered against the labels' current widths; resize and show render again once the layout
    // has set them.
    renderTitle();
    renderDescription();
    setIncompatibilityText(incompatibilityKeyValue);
}

TestWidget::~TestWidget() {
    delete form;
}

// Shows both boxes and no results. The other create functions differ only in which panel shows and
// whether its offscreen part shows.
TestWidget* TestWidget::createCheckRow(const QString& titleKey, const QString& descriptionKey,
                                       const QStringList& descriptionArgs, QWidget* parent) {
    auto* row = new TestWidget(titleKey, descriptionKey, descriptionArgs, parent);
    row->setCheckPanelVisible(true);
    row->setOffscreenCheckVisible(true);
    row->setResultPanelVisible(false);
    return row;
}

TestWidget* TestWidget::createOnscreenCheckRow(const QString& titleKey, const QString& descriptionKey,
                                               const QStringList& descriptionArgs, QWidget* parent) {
    auto* row = new TestWidget(titleKey, descriptionKey, descriptionArgs, parent);
    row->setCheckPanelVisible(true);
    row->setOffscreenCheckVisible(false);
    row->setResultPanelVisible(false);
    return row;
}

TestWidget* TestWidget::createResultRow(const QString& titleKey, const QString& descriptionKey,
                                        const QStringList& descriptionArgs, QWidget* parent) {
    auto* row = new TestWidget(titleKey, descriptionKey, descriptionArgs, parent);
    row->setCheckPanelVisible(false);
    row->setResultPanelVisible(true);
    row->setOffscreenResultVisible(true);
    return row;
}

TestWidget* TestWidget::createOnscreenResultRow(const QString& titleKey, const QString& descriptionKey,
                                                const QStringList& descriptionArgs, QWidget* parent) {
    auto* row = new TestWidget(titleKey, descriptionKey, descriptionArgs, parent);
    row->setCheckPanelVisible(false);
    row->setResultPanelVisible(true);
    row->setOffscreenResultVisible(false);
    return row;
}

// Neither panel shows; the row takes selection instead and paints its description in the select
// colour.
TestWidget* TestWidget::createSelectableRow(const QString& titleKey, const QString& descriptionKey,
                                            const QStringList& descriptionArgs, QWidget* parent) {
    auto* row = new TestWidget(titleKey, descriptionKey, descriptionArgs, parent);
    row->setCheckPanelVisible(false);
    row->setResultPanelVisible(false);
    row->setSelectable(true);
    // The line between the description and the panels has no panel left to separate.
    row->form->verticalLine0->hide();
    return row;
}

// ---------------------------------------------------------------- texts

void TestWidget::updateTitleText(const QString& key) {
    // The key is kept so that localize can translate it again.
    titleKeyValue = key;
    renderTitle();
}

void TestWidget::updateDescriptionText(const QString& key) {
    descriptionKeyValue = key;
    renderDescription();
}

// Only stored: the new arguments show at the next renderDescription, from resize, show, localize
// or updateDescriptionText.
void TestWidget::setDescriptionArgs(const QStringList& args) {
    if (args != descriptionArgsValue) {
        descriptionArgsValue = args;
    }
}

void TestWidget::setIncompatibilityText(const QString& key) {
    incompatibilityKeyValue = key;
    form->incompatibleLabel->setText(translated(key));
}

QString TestWidget::descriptionText() const {
    return QtUI::translateWithArgs(descriptionKeyValue, descriptionArgsValue);
}

// Sets raw text without keeping a key, so the next renderTitle, on resize, show or localize,
// replaces it.
void TestWidget::setTitleText(const QString& text) {
    form->titleLabel->setText(text);
}

void TestWidget::setDescriptionText(const QString& text) {
    form->descriptionLabel->setText(text);
}

void TestWidget::renderTitle() {
    QLabel* label = form->titleLabel;
    label->setText(
        label->fontMetrics().elidedText(translated(titleKeyValue), Qt::ElideRight, label->width()));
}

void TestWidget::renderDescription() {
    QLabel* label = form->descriptionLabel;
    label->setText(twoLines(descriptionText(), label->font(), label->width()));
}

void TestWidget::localize() {
    renderTitle();
    renderDescription();
    setIncompatibilityText(incompatibilityKeyValue);
}

// Both texts pass through translation as keys. An empty minor hides the minor label and centres
// the major in its box; otherwise the major sits at the bottom, just above the minor.
void TestWidget::setOnscreenResult(const QString& major, const QString& minor) {
    form->onscreenMajorLabel->setText(translated(major));
    form->onscreenMinorLabel->setText(translated(minor));
    form->onscreenMajorLabel->setAlignment(minor.isEmpty() ? Qt::AlignCenter
                                                           : Qt::AlignHCenter | Qt::AlignBottom);
    form->onscreenMinorLabel->setVisible(!minor.isEmpty());
}

void TestWidget::setOffscreenResult(const QString& major, const QString& minor) {
    form->offscreenMajorLabel->setText(translated(major));
    form->offscreenMinorLabel->setText(translated(minor));
    form->offscreenMajorLabel->setAlignment(minor.isEmpty() ? Qt::AlignCenter
                                                            : Qt::AlignHCenter | Qt::AlignBottom);
    form->offscreenMinorLabel->setVisible(!minor.isEmpty());
}

// Returns the label's translated text, not the key given to setOnscreenResult.
QString TestWidget::onscreenMajorText() const {
    return form->onscreenMajorLabel->text();
}

QString TestWidget::onscreenMinorText() const {
    return form->onscreenMinorLabel->text();
}

QString TestWidget::offscreenMajorText() const {
    return form->offscreenMajorLabel->text();
}

QString TestWidget::offscreenMinorText() const {
    return form->offscreenMinorLabel->text();
}

void TestWidget::setIcon(const QIcon& icon) {
    QLabel* label = form->testIconLabel;
    label->setPixmap(iconPixmap(icon, label->size(), pixelRatio));
}

// ---------------------------------------------------------------- boxes

void TestWidget::applyCheckLook(QWidget* checkWidget, const QString& labelName, bool checked) {
    // Colours and picture names come from the row's dynamic properties: selectColor,
    // unselectColor, checkedPic and uncheckedPic.
    const QString colour = property(checked ? "selectColor" : "unselectColor").toString();
    QString picture = property(checked ? "checkedPic" : "uncheckedPic").toString();
    if (pixelRatio > 1.0) {
        // On a high-density screen, a picture named p is loaded as :/retina_p.
        picture.prepend(QLatin1String("retina_"));
    }
    // The rules select the box widget and its label by object name, so no other child picks them
    // up.
    checkWidget->setStyleSheet(QStringLiteral("QWidget#%1 { background-color: %2 } QLabel#%3 { border-image: "
                                              "url(%4) 0 0 0 0 stretch stretch; }")
                                   .arg(checkWidget->objectName(), colour, labelName,
                                        styleSheetUrl(QStringLiteral(":/") + picture)));
}

// On a disabled row, both the flag and the look stay as they are.
void TestWidget::setOnscreenChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    onscreenChecked = checked;
    applyCheckLook(form->onscreenCheckWidget, QStringLiteral("onscreenCheckLabel"), checked);
}

void TestWidget::setOffscreenChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    offscreenChecked = checked;
    applyCheckLook(form->offscreenCheckWidget, QStringLiteral("offscreenCheckLabel"), checked);
}

void TestWidget::setChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    setOnscreenChecked(checked);
    // The offscreen box follows only when it is visible within the row.
    if (isOffscreenCheckVisible()) {
        setOffscreenChecked(checked);
    }
}

bool TestWidget::isAnyChecked() const {
    // A box counts only while its label is enabled. For example, a checked onscreen box with a
    // disabled label plus a visible, checked offscreen box make isAnyChecked true and isAllChecked
    // false.
    const bool onscreen = form->onscreenCheckLabel->isEnabled() && onscreenChecked;
    // A hidden offscreen box is left out, so the onscreen box decides alone.
    if (!isOffscreenCheckVisible()) {
        return onscreen;
    }
    return onscreen || (form->offscreenCheckLabel->isEnabled() && offscreenChecked);
}

bool TestWidget::isAllChecked() const {
    const bool onscreen = form->onscreenCheckLabel->isEnabled() && onscreenChecked;
    if (!isOffscreenCheckVisible()) {
        return onscreen;
    }
    return onscreen && form->offscreenCheckLabel->isEnabled() && offscreenChecked;
}

std::vector<std::string> TestWidget::selectedTestIds() const {
    std::vector<std::string> ids;
    // Ids come onscreen first, then offscreen, and an empty id is skipped. Unlike isAnyChecked,
    // this looks at neither the labels' state nor the offscreen box's visibility.
    if (!isEnabled()) {
        return ids;
    }
    if (onscreenChecked && !onscreenTestId.empty()) {
        ids.push_back(onscreenTestId);
    }
    if (offscreenChecked && !offscreenTestId.empty()) {
        ids.push_back(offscreenTestId);
    }
    return ids;
}

// ---------------------------------------------------------------- parts shown

void TestWidget::setCheckPanelVisible(bool visible) {
    form->checkPanel->setVisible(visible);
}

void TestWidget::setResultPanelVisible(bool visible) {
    form->resultPanel->setVisible(visible);
}

void TestWidget::setOffscreenCheckVisible(bool visible) {
    // Remembered so that applyEnabledLook can bring the box back when the row is enabled again.
    offscreenCheckWanted = visible;
    form->offscreenCheckWidget->setVisible(visible);
    form->verticalLine1->setVisible(visible);
    // Beside the description's four parts each box takes one, as the
    // captions of a checkable group header do.
    form->horizontalLayout_2->setStretch(2, visible ? 2 : 1);
}

void TestWidget::setOffscreenResultVisible(bool visible) {
    // The offscreen result takes its separating line with it.
    form->offscreenResultWidget->setVisible(visible);
    form->verticalLine3->setVisible(visible);
}

void TestWidget::setOnscreenArrowVisible(bool visible) {
    form->onscreenArrowLabel->setVisible(visible);
}

void TestWidget::setOffscreenArrowVisible(bool visible) {
    form->offscreenArrowLabel->setVisible(visible);
}

void TestWidget::setDescriptionVisible(bool visible) {
    form->descriptionLabel->setVisible(visible);
}

// Visible within the row, so that the answers hold before the row is shown.
bool TestWidget::isOffscreenCheckVisible() const {
    return form->offscreenCheckWidget->isVisibleTo(this);
}

bool TestWidget::isOffscreenResultVisible() const {
    return form->offscreenResultWidget->isVisibleTo(this);
}

bool TestWidget::isOnscreenArrowVisible() const {
    return form->onscreenArrowLabel->isVisibleTo(this);
}

bool TestWidget::isOffscreenArrowVisible() const {
    return form->offscreenArrowLabel->isVisibleTo(this);
}

// A disabled row shows its incompatibility text and hides both check labels and the offscreen box.
// An enabled row shows the offscreen box as last asked for, and each check label only while that
// label is itself enabled.
void TestWidget::applyEnabledLook() {
    const bool enabled = isEnabled();
    form->incompatibleLabel->setVisible(!enabled);
    const bool offscreen = enabled && offscreenCheckWanted;
    form->offscreenCheckWidget->setVisible(offscreen);
    form->verticalLine1->setVisible(offscreen);
    form->onscreenCheckLabel->setVisible(enabled && form->onscreenCheckLabel->isEnabled());
    form->offscreenCheckLabel->setVisible(enabled && form->offscreenCheckLabel->isEnabled());
}

// ---------------------------------------------------------------- selection

void TestWidget::setSelectable(bool on) {
    selectable = on;
    if (on) {
        // UniqueConnection keeps repeated calls from connecting the slots twice.
        connect(this, &SelectableWidget::selected, this, &TestWidget::onSelected, Qt::UniqueConnection);
        connect(this, &SelectableWidget::deselected, this, &TestWidget::onDeselected, Qt::UniqueConnection);
    } else {
        disconnect(this, &SelectableWidget::selected, this, &TestWidget::onSelected);
        disconnect(this, &SelectableWidget::deselected, this, &TestWidget::onDeselected);
    }
}

// Only the description panel takes the colour; the boxes keep their own looks.
void TestWidget::onSelected() {
    form->descriptionPanel->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; }").arg(property("selectColor").toString()));
}

void TestWidget::onDeselected() {
    form->descriptionPanel->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; }").arg(property("unselectColor").toString()));
}

// ---------------------------------------------------------------- clicks

// The receivers of each signal may delete the row (a list rebuilt from its
// model): the row is looked at again only while it still exists.
void TestWidget::clickDescription() {
    const QPointer<TestWidget> self(this);
    emit descriptionClicked();
    // Selection follows only on rows made selectable, and select() reports it through selected().
    if (self && selectable) {
        select();
    }
}

void TestWidget::clickCheckOnscreen() {
    // On a disabled row the box stays as it is, yet toggled and clicked are still emitted.
    setOnscreenChecked(!onscreenChecked);
    const QPointer<TestWidget> self(this);
    // true marks the onscreen box, false the offscreen one.
    emit toggled(true);
    if (self) {
        emit clicked();
    }
}

void TestWidget::clickCheckOffscreen() {
    setOffscreenChecked(!offscreenChecked);
    const QPointer<TestWidget> self(this);
    emit toggled(false);
    if (self) {
        emit clicked();
    }
}

// The onscreen result maps to column 0 of the row's model index and the offscreen result to column
// 1.
void TestWidget::clickResultOnscreen() {
    emit resultClicked(columnSibling(0));
}

void TestWidget::clickResultOffscreen() {
    emit resultClicked(columnSibling(1));
}

QModelIndex TestWidget::columnSibling(int column) const {
    // A row whose index has no model reports an invalid index.
    if (modelIndex.model() == nullptr) {
        return QModelIndex();
    }
    // An index at row 3, column 0, asked for column 1, gives its sibling at row 3, column 1.
    return modelIndex.column() == column ? modelIndex : modelIndex.sibling(modelIndex.row(), column);
}

QWidget* TestWidget::onscreenZoneWidget() const {
    // With both panels visible the check panel wins; with neither, there is no zone and
    // onscreenZone is empty.
    if (form->checkPanel->isVisibleTo(this)) {
        return form->onscreenCheckWidget;
    }
    if (form->resultPanel->isVisibleTo(this)) {
        return form->onscreenResultWidget;
    }
    return nullptr;
}

QWidget* TestWidget::offscreenZoneWidget() const {
    if (form->checkPanel->isVisibleTo(this)) {
        return form->offscreenCheckWidget;
    }
    if (form->resultPanel->isVisibleTo(this)) {
        return form->offscreenResultWidget;
    }
    return nullptr;
}

// The layouts leave no gaps, so the zones follow from the parts' widths.
QRect TestWidget::descriptionZone() const {
    // The description panel is the leftmost part, so its zone starts at the row's origin.
    return QRect(0, 0, form->descriptionPanel->width(), form->descriptionPanel->height());
}

QRect TestWidget::onscreenZone() const {
    const QWidget* zone = onscreenZoneWidget();
    if (zone == nullptr) {
        return QRect();
    }
    const int x = form->descriptionPanel->width() + form->verticalLine0->width();
    return QRect(x, 0, zone->width(), zone->height());
}

QRect TestWidget::offscreenZone() const {
    const QWidget* onscreen = onscreenZoneWidget();
    const QWidget* zone = offscreenZoneWidget();
    if (zone == nullptr) {
        return QRect();
    }
    const int line = form->verticalLine0->width();
    const int x = form->descriptionPanel->width() + line + onscreen->width() + line;
    return QRect(x, 0, zone->width(), zone->height());
}

void TestWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button counts. Neither handler calls SelectableWidget's, so the base class's
    // press-and-release selection does not run on this row.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->localPos().toPoint();
    // Zones are tried onscreen, then offscreen, then description; a press outside all three leaves
    // pressedZone as it was.
    if (onscreenZone().contains(p)) {
        pressedZone = onscreenZoneWidget();
    } else if (offscreenZone().contains(p)) {
        pressedZone = offscreenZoneWidget();
    } else if (descriptionZone().contains(p)) {
        pressedZone = form->descriptionPanel;
    }
}

void TestWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->localPos().toPoint();
    // Taken and cleared before any click handler runs, so a later release without a fresh press
    // does nothing.
    QWidget* pressed = pressedZone;
    pressedZone = nullptr;
    const bool inOnscreen = onscreenZone().contains(p);
    const bool inOffscreen = offscreenZone().contains(p);
    // A click needs press and release in the same zone: pressing the onscreen box and releasing
    // over the description does nothing.
    if (descriptionZone().contains(p) && pressed == form->descriptionPanel) {
        clickDescription();
    } else if (inOnscreen && pressed == form->onscreenCheckWidget) {
        clickCheckOnscreen();
    } else if (inOffscreen && pressed == form->offscreenCheckWidget) {
        clickCheckOffscreen();
    } else if (inOnscreen && pressed == form->onscreenResultWidget) {
        clickResultOnscreen();
    } else if (inOffscreen && pressed == form->offscreenResultWidget) {
        clickResultOffscreen();
    }
}

void TestWidget::resizeEvent(QResizeEvent* event) {
    // The title's elision and the description's break depend on the labels' widths, so both are
    // rendered again.
    SelectableWidget::resizeEvent(event);
    renderTitle();
    renderDescription();
}

void TestWidget::showEvent(QShowEvent* event) {
    SelectableWidget::showEvent(event);
    renderTitle();
    renderDescription();
}

void TestWidget::changeEvent(QEvent* event) {
    // The enabled look is applied before the base class handles the change.
    if (event->type() == QEvent::EnabledChange) {
        applyEnabledLook();
    }
    SelectableWidget::changeEvent(event);
}

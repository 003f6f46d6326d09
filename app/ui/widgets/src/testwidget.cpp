#include "testwidget.h"

#include <QMouseEvent>

#include <cmath>

#include "ui_testwidget.h"
#include "uidictionary.h"

namespace {

QString translated(const QString& key) {
    return QtUI::Dictionary::instance()->translate(key);
}

QModelIndex siblingInColumn(const QModelIndex& index, int column) {
    if (index.model() == nullptr) {
        return QModelIndex();
    }
    return index.column() == column ? index : index.sibling(index.row(), column);
}

}  // namespace

TestWidget::TestWidget(const QString& titleKey, const QString& descriptionKey,
                       const QStringList& descriptionArgs, QWidget* parent)
    : SelectableWidget(parent),
      ui(new Ui::TestWidget),
      title(titleKey),
      description(descriptionKey),
      args(descriptionArgs) {
    ui->setupUi(this);
    pixelRatio = devicePixelRatioF();
    if (pixelRatio > 1.0) {
        const QString retinaArrow =
            QStringLiteral("QLabel { border-image: url(:/retina_arrow.png) 0 0 0 0 stretch stretch; }");
        ui->openArrowLabel->setStyleSheet(retinaArrow);
        ui->onscreenArrowLabel->setStyleSheet(retinaArrow);
        ui->offscreenArrowLabel->setStyleSheet(retinaArrow);
    }
    ui->incompatibleLabel->hide();
    applyCheckLook(ui->onscreenCheckWidget, "onscreenCheckWidget", "onscreenCheckLabel", true);
    applyCheckLook(ui->offscreenCheckWidget, "offscreenCheckWidget", "offscreenCheckLabel", true);
    renderTexts();
    ui->incompatibleLabel->setText(translated(incompatibility));
}

TestWidget::~TestWidget() {
    delete ui;
}

// Which parts a factory shows: 1 shown, 0 hidden, -1 left as the form has it.
struct TestWidget::RowParts {
    int checkPanel;
    int offscreenCheck;
    int resultPanel;
    int offscreenResult;
};

TestWidget* TestWidget::create(const QString& title, const QString& description, const QStringList& args,
                               QWidget* parent, const RowParts& parts) {
    auto* row = new TestWidget(title, description, args, parent);
    const auto apply = [row](int part, void (TestWidget::*show)(bool)) {
        if (part >= 0) {
            (row->*show)(part == 1);
        }
    };
    apply(parts.checkPanel, &TestWidget::setCheckPanelVisible);
    apply(parts.offscreenCheck, &TestWidget::setOffscreenCheckVisible);
    apply(parts.resultPanel, &TestWidget::setResultPanelVisible);
    apply(parts.offscreenResult, &TestWidget::setOffscreenResultVisible);
    return row;
}

TestWidget* TestWidget::createCheckRow(const QString& title, const QString& description,
                                       const QStringList& args, QWidget* parent) {
    return create(title, description, args, parent, {1, 1, 0, -1});
}

TestWidget* TestWidget::createOnscreenCheckRow(const QString& title, const QString& description,
                                               const QStringList& args, QWidget* parent) {
    return create(title, description, args, parent, {1, 0, 0, -1});
}

TestWidget* TestWidget::createResultRow(const QString& title, const QString& description,
                                        const QStringList& args, QWidget* parent) {
    return create(title, description, args, parent, {0, -1, 1, 1});
}

TestWidget* TestWidget::createOnscreenResultRow(const QString& title, const QString& description,
                                                const QStringList& args, QWidget* parent) {
    return create(title, description, args, parent, {0, -1, 1, 0});
}

TestWidget* TestWidget::createSelectableRow(const QString& title, const QString& description,
                                            const QStringList& args, QWidget* parent) {
    TestWidget* row = create(title, description, args, parent, {0, -1, 0, -1});
    row->setSelectable(true);
    row->ui->verticalLine0->hide();
    return row;
}

void TestWidget::updateTitleText(const QString& key) {
    title = key;
    renderTexts();
}

void TestWidget::updateDescriptionText(const QString& key) {
    description = key;
    renderTexts();
}

void TestWidget::setDescriptionArgs(const QStringList& newArgs) {
    if (newArgs != args) {
        args = newArgs;
    }
}

void TestWidget::setIncompatibilityText(const QString& key) {
    incompatibility = key;
    ui->incompatibleLabel->setText(translated(key));
}

QString TestWidget::descriptionText() const {
    return QtUI::translateWithArgs(description, args);
}

void TestWidget::setTitleText(const QString& text) {
    ui->titleLabel->setText(text);
}

void TestWidget::setDescriptionText(const QString& text) {
    ui->descriptionLabel->setText(text);
}

void TestWidget::renderTexts() {
    const QFontMetrics titleMetrics(ui->titleLabel->font());
    ui->titleLabel->setText(
        titleMetrics.elidedText(translated(title), Qt::ElideRight, ui->titleLabel->width()));
    // The description wraps, so it may fill about two lines.
    const QFontMetrics descriptionMetrics(ui->descriptionLabel->font());
    ui->descriptionLabel->setText(
        descriptionMetrics.elidedText(descriptionText(), Qt::ElideRight,
                                      static_cast<int>(std::lround(ui->descriptionLabel->width() * 1.75))));
}

void TestWidget::applyCheckLook(QWidget* widget, const char* widgetName, const char* labelName,
                                bool checked) {
    const QString colour = property(checked ? "selectColor" : "unselectColor").toString();
    QString picture = property(checked ? "checkedPic" : "uncheckedPic").toString();
    if (pixelRatio > 1.0) {
        picture.prepend(QLatin1String("retina_"));
    }
    widget->setStyleSheet(QStringLiteral("QWidget#%1 { background-color: %3 } QLabel#%2 { border-image: "
                                         "url(:/%4) 0 0 0 0 stretch stretch; }")
                              .arg(QLatin1String(widgetName), QLatin1String(labelName), colour, picture));
}

void TestWidget::setOnscreenChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    onscreenChecked = checked;
    applyCheckLook(ui->onscreenCheckWidget, "onscreenCheckWidget", "onscreenCheckLabel", checked);
}

void TestWidget::setOffscreenChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    offscreenChecked = checked;
    applyCheckLook(ui->offscreenCheckWidget, "offscreenCheckWidget", "offscreenCheckLabel", checked);
}

void TestWidget::setChecked(bool checked) {
    if (!isEnabled()) {
        return;
    }
    setOnscreenChecked(checked);
    if (ui->offscreenCheckWidget->isVisibleTo(this)) {
        setOffscreenChecked(checked);
    }
}

bool TestWidget::isAnyChecked() const {
    const bool onscreen = ui->onscreenCheckLabel->isEnabled() && onscreenChecked;
    if (ui->offscreenCheckWidget->isVisibleTo(this)) {
        return onscreen || (ui->offscreenCheckLabel->isEnabled() && offscreenChecked);
    }
    return onscreen;
}

bool TestWidget::isAllChecked() const {
    const bool onscreen = ui->onscreenCheckLabel->isEnabled() && onscreenChecked;
    if (ui->offscreenCheckWidget->isVisibleTo(this)) {
        return onscreen && ui->offscreenCheckLabel->isEnabled() && offscreenChecked;
    }
    return onscreen;
}

std::vector<std::string> TestWidget::selectedTestIds() const {
    std::vector<std::string> ids;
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

void TestWidget::setResult(QLabel* majorLabel, QLabel* minorLabel, const QString& major,
                           const QString& minor) {
    majorLabel->setText(translated(major));
    minorLabel->setText(translated(minor));
    if (!minor.isEmpty()) {
        majorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        minorLabel->show();
    } else {
        majorLabel->setAlignment(Qt::AlignCenter);
        minorLabel->hide();
    }
}

void TestWidget::setOnscreenResult(const QString& major, const QString& minor) {
    setResult(ui->onscreenMajorLabel, ui->onscreenMinorLabel, major, minor);
}

void TestWidget::setOffscreenResult(const QString& major, const QString& minor) {
    setResult(ui->offscreenMajorLabel, ui->offscreenMinorLabel, major, minor);
}

QString TestWidget::onscreenMajorText() const {
    return ui->onscreenMajorLabel->text();
}

QString TestWidget::onscreenMinorText() const {
    return ui->onscreenMinorLabel->text();
}

QString TestWidget::offscreenMajorText() const {
    return ui->offscreenMajorLabel->text();
}

QString TestWidget::offscreenMinorText() const {
    return ui->offscreenMinorLabel->text();
}

void TestWidget::setIcon(const QIcon& icon) {
    ui->testIconLabel->setPixmap(icon.pixmap(ui->testIconLabel->size(), QIcon::Normal, QIcon::Off));
}

void TestWidget::setCheckPanelVisible(bool visible) {
    ui->checkPanel->setVisible(visible);
}

void TestWidget::setResultPanelVisible(bool visible) {
    ui->resultPanel->setVisible(visible);
}

void TestWidget::setOffscreenCheckVisible(bool visible) {
    ui->offscreenCheckWidget->setVisible(visible);
    ui->verticalLine1->setVisible(visible);
}

void TestWidget::setOffscreenResultVisible(bool visible) {
    ui->offscreenResultWidget->setVisible(visible);
    ui->verticalLine3->setVisible(visible);
}

void TestWidget::setOnscreenArrowVisible(bool visible) {
    ui->onscreenArrowLabel->setVisible(visible);
}

void TestWidget::setOffscreenArrowVisible(bool visible) {
    ui->offscreenArrowLabel->setVisible(visible);
}

void TestWidget::setDescriptionVisible(bool visible) {
    ui->descriptionLabel->setVisible(visible);
}

bool TestWidget::isOffscreenCheckVisible() const {
    return ui->offscreenCheckWidget->isVisibleTo(this);
}

bool TestWidget::isOffscreenResultVisible() const {
    return ui->offscreenResultWidget->isVisibleTo(this);
}

bool TestWidget::isOnscreenArrowVisible() const {
    return ui->onscreenArrowLabel->isVisibleTo(this);
}

bool TestWidget::isOffscreenArrowVisible() const {
    return ui->offscreenArrowLabel->isVisibleTo(this);
}

void TestWidget::setSelectable(bool on) {
    selectable = on;
    if (on) {
        connect(this, &SelectableWidget::selected, this, &TestWidget::onSelected, Qt::UniqueConnection);
        connect(this, &SelectableWidget::deselected, this, &TestWidget::onDeselected, Qt::UniqueConnection);
    } else {
        disconnect(this, &SelectableWidget::selected, this, &TestWidget::onSelected);
        disconnect(this, &SelectableWidget::deselected, this, &TestWidget::onDeselected);
    }
}

void TestWidget::onSelected() {
    ui->descriptionPanel->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; }").arg(property("selectColor").toString()));
}

void TestWidget::onDeselected() {
    ui->descriptionPanel->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; }").arg(property("unselectColor").toString()));
}

void TestWidget::localize() {
    renderTexts();
    ui->incompatibleLabel->setText(translated(incompatibility));
}

void TestWidget::clickDescription() {
    emit descriptionClicked();
    if (selectable) {
        select();
    }
}

void TestWidget::clickCheckOnscreen() {
    setOnscreenChecked(!onscreenChecked);
    emit toggled(true);
    emit clicked();
}

void TestWidget::clickCheckOffscreen() {
    setOffscreenChecked(!offscreenChecked);
    emit toggled(false);
    emit clicked();
}

void TestWidget::clickResultOnscreen() {
    emit resultClicked(siblingInColumn(modelIndex, 0));
}

void TestWidget::clickResultOffscreen() {
    emit resultClicked(siblingInColumn(modelIndex, 1));
}

TestWidget::Zones TestWidget::zones() const {
    Zones result;
    const int d = ui->descriptionPanel->width();
    const int l = ui->verticalLine0->width();
    result.description = QRect(0, 0, d, ui->descriptionPanel->height());
    if (ui->checkPanel->isVisibleTo(this)) {
        result.onscreenWidget = ui->onscreenCheckWidget;
        result.offscreenWidget = ui->offscreenCheckWidget;
    } else if (ui->resultPanel->isVisibleTo(this)) {
        result.onscreenWidget = ui->onscreenResultWidget;
        result.offscreenWidget = ui->offscreenResultWidget;
    } else {
        return result;
    }
    const int w = result.onscreenWidget->width();
    result.onscreen = QRect(d + l, 0, w, result.onscreenWidget->height());
    result.offscreen =
        QRect(d + l + w + l, 0, result.offscreenWidget->width(), result.offscreenWidget->height());
    return result;
}

void TestWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint position = event->localPos().toPoint();
    const Zones z = zones();
    if (z.onscreenWidget != nullptr && z.onscreen.contains(position)) {
        pressedZone = z.onscreenWidget;
    } else if (z.offscreenWidget != nullptr && z.offscreen.contains(position)) {
        pressedZone = z.offscreenWidget;
    } else if (z.description.contains(position)) {
        pressedZone = ui->descriptionPanel;
    }
}

void TestWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint position = event->localPos().toPoint();
    const Zones z = zones();
    QWidget* pressed = pressedZone;
    pressedZone = nullptr;
    if (pressed == nullptr) {
        return;
    }
    if (z.description.contains(position) && pressed == ui->descriptionPanel) {
        clickDescription();
    } else if (z.onscreen.contains(position) && pressed == ui->onscreenCheckWidget) {
        clickCheckOnscreen();
    } else if (z.offscreen.contains(position) && pressed == ui->offscreenCheckWidget) {
        clickCheckOffscreen();
    } else if (z.onscreen.contains(position) && pressed == ui->onscreenResultWidget) {
        clickResultOnscreen();
    } else if (z.offscreen.contains(position) && pressed == ui->offscreenResultWidget) {
        clickResultOffscreen();
    }
}

void TestWidget::resizeEvent(QResizeEvent* event) {
    SelectableWidget::resizeEvent(event);
    renderTexts();
}

void TestWidget::showEvent(QShowEvent* event) {
    SelectableWidget::showEvent(event);
    renderTexts();
}

void TestWidget::changeEvent(QEvent* event) {
    SelectableWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) {
        return;
    }
    const bool enabled = isEnabled();
    ui->incompatibleLabel->setVisible(!enabled);
    const bool offscreenVisible = enabled && !ui->offscreenCheckLabel->isHidden();
    ui->offscreenCheckWidget->setVisible(offscreenVisible);
    ui->verticalLine1->setVisible(offscreenVisible);
    ui->onscreenCheckLabel->setVisible(enabled && ui->onscreenCheckLabel->isEnabled());
    ui->offscreenCheckLabel->setVisible(enabled && ui->offscreenCheckLabel->isEnabled());
}

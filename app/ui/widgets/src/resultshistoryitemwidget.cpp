/*
 * A selectable row of the results history with a major text, a minor text cut to the label's
 * width, and an arrow shown on request. Selection repaints the container in the colour held by a
 * widget property. An event filter on the minor label redoes the cut whenever its size or font
 * changes, always starting from the full minor text kept aside.
 */
#include "resultshistoryitemwidget.h"

#include <QEvent>

#include "plaintext.h"
#include "ui_resultshistoryitemwidget.h"

ResultsHistoryItemWidget::ResultsHistoryItemWidget(const QString& major, const QString& minor,
                                                   QWidget* parent)
    : SelectableWidget(parent), ui(new Ui::ResultsHistoryItemWidget), minorText(minor) {
    ui->setupUi(this);
    // Every label the form just made shows the major and minor texts as plain text.
    showPlainText(this);
    ui->majorLabel->setText(major);
    ui->minorLabel->setText(minor);
    // The row is 44 px high: the second line has room for one line only.
    ui->minorLabel->installEventFilter(this);
    if (minor.isEmpty()) {
        ui->minorLabel->hide();
        ui->majorLabel->setAlignment(Qt::AlignVCenter);
    }
    // On a high-density screen the arrow takes the larger picture.
    if (devicePixelRatioF() > 1.0) {
        ui->arrowLabel->setStyleSheet(QStringLiteral(
            "QLabel#arrowLabel { border-image: url(:/retina_arrow.png) 0 0 0 0 stretch stretch; }"));
    }
    ui->arrowLabel->hide();
    setSelectable(true);
}

ResultsHistoryItemWidget::~ResultsHistoryItemWidget() {
    delete ui;
}

void ResultsHistoryItemWidget::setMajorBold(bool bold) {
    ui->majorLabel->setStyleSheet(bold ? QStringLiteral("QLabel#majorLabel { font-weight: bold; } ")
                                       : QStringLiteral("QLabel#majorLabel { font-weight: normal; } "));
}

QString ResultsHistoryItemWidget::major() const {
    return ui->majorLabel ? ui->majorLabel->text() : QString("");
}

QString ResultsHistoryItemWidget::minor() const {
    // Returns the full text, not the shortened one the label may show.
    return ui->minorLabel ? minorText : QString("");
}

bool ResultsHistoryItemWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->minorLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        elideMinor();
    }
    return SelectableWidget::eventFilter(watched, event);
}

void ResultsHistoryItemWidget::elideMinor() {
    QLabel* label = ui->minorLabel;
    // Cut from minorText each time, never from the label's current text, so a row that widens gets
    // back the characters it lost.
    label->setText(label->fontMetrics().elidedText(minorText, Qt::ElideRight, label->contentsRect().width()));
}

void ResultsHistoryItemWidget::setSelectable(bool on) {
    if (on) {
        // UniqueConnection keeps repeated calls from connecting a slot twice.
        connect(this, &SelectableWidget::selected, this, &ResultsHistoryItemWidget::onSelected,
                Qt::UniqueConnection);
        connect(this, &SelectableWidget::deselected, this, &ResultsHistoryItemWidget::onDeselected,
                Qt::UniqueConnection);
    } else {
        disconnect(this, &SelectableWidget::selected, this, &ResultsHistoryItemWidget::onSelected);
        disconnect(this, &SelectableWidget::deselected, this, &ResultsHistoryItemWidget::onDeselected);
    }
}

void ResultsHistoryItemWidget::setArrowVisible(bool visible) {
    ui->arrowLabel->setVisible(visible);
}

// colourProperty names a property of this widget, such as selectColor, whose text becomes the
// container's background.
void ResultsHistoryItemWidget::paintContainer(const char* colourProperty) {
    ui->containerWidget->setStyleSheet(
        QStringLiteral("QWidget { background-color: %1; }").arg(property(colourProperty).toString()));
}

void ResultsHistoryItemWidget::onSelected() {
    paintContainer("selectColor");
}

void ResultsHistoryItemWidget::onDeselected() {
    paintContainer("unselectColor");
}

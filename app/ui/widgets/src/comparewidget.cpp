#include "comparewidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "iconpixmap.h"
#include "plaintext.h"
#include "scoretext.h"
#include "ui_comparewidget.h"
#include "uidictionary.h"

namespace {
int scoreDecimals = kScoreDecimals;
const QString kNoResult = QStringLiteral("Results_NA");
// Laying a text out costs as much as the text is long, and no row is wide
// enough for more characters than this.
const int kNameShownMax = 256;
const QChar kEllipsis(0x2026);

// The name as one line that can be laid out at once: line breaks become
// spaces, and a longer name is cut (never inside a character).
QString oneLine(QString name) {
    if (name.size() > kNameShownMax) {
        name = name.left(name.at(kNameShownMax - 1).isHighSurrogate() ? kNameShownMax - 1 : kNameShownMax) +
               kEllipsis;
    }
    for (QChar& c : name) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    return name;
}
}  // namespace

CompareWidget::CompareWidget(QWidget* parent) : QWidget(parent), ui(new Ui::CompareWidget) {
    ui->setupUi(this);
    showPlainText(this);
    barColor = property("barColor").toString();
    // The name is laid out again whenever its room or its font changes.
    ui->deviceNameLabel->installEventFilter(this);
    if (devicePixelRatioF() > 1.0) {
        ui->openArrowLabel->setStyleSheet(QStringLiteral(
            "QLabel#openArrowLabel { border-image: url(:/retina_arrow.png) 0 0 0 0 stretch stretch; }"));
    }
}

CompareWidget::~CompareWidget() {
    delete ui;
}

CompareWidget* CompareWidget::create(const QString& name, const QString& manufacturer, const QString& metric,
                                     const QIcon& icon, QWidget* parent, double score, double maxScore,
                                     double fps) {
    auto* row = new CompareWidget(parent);
    row->setScore(score, fps);
    row->setMaxScore(maxScore);
    row->setName(name, manufacturer);
    row->setMetric(metric);
    row->ui->deviceIconLabel->setPixmap(
        iconPixmap(icon, row->ui->deviceIconLabel->size(), row->devicePixelRatioF()));
    row->localize();
    return row;
}

void CompareWidget::setDecimals(int decimals) {
    scoreDecimals = decimals;
}

void CompareWidget::setScore(double newScore, double newFps) {
    score = newScore;
    fps = newFps;
    if (score > 0) {
        scoreText = formatScore(score, scoreDecimals);
        ui->scoreLabel->setText(scoreText);
    } else {
        scoreText = kNoResult;
        ui->scoreLabel->setText(QtUI::translateWithArgs(kNoResult));
    }
    showFps(ui->fpsLabel, fps);
}

void CompareWidget::setMaxScore(double newMaximum) {
    maximum = newMaximum;
    updateFraction();
}

void CompareWidget::updateFraction() {
    fraction = score > 0 ? score / maximum : 0;
}

double CompareWidget::barFraction() const {
    // A maximum of 0 gives an infinite share, an infinite score over an
    // infinite maximum none at all: clamp before the width is rounded, as an
    // out-of-range double converted to int is undefined.
    if (!(fraction > 0)) {
        return 0;
    }
    return fraction < 1 ? fraction : 1;
}

void CompareWidget::setMetric(const QString& newMetric) {
    metric = newMetric;
    if (scoreText == kNoResult) {
        ui->metricLabel->hide();
    } else {
        ui->metricLabel->setText(metric);
        ui->metricLabel->show();
    }
}

void CompareWidget::setName(const QString& key, const QString& newManufacturer) {
    nameKey = key;
    // Keeps a null text null: null marks the user's own device.
    manufacturer = newManufacturer.isNull() ? QString() : QtUI::translateWithArgs(newManufacturer);
    shownName = oneLine(QtUI::translateWithArgs(nameKey));
    elideName();
    if (manufacturer.isNull()) {
        ui->manufacturerLabel->hide();
        ui->openArrowLabel->hide();
        ui->deviceNameLabel->setAlignment(Qt::AlignVCenter);
        ui->horizontalLayout_4->setContentsMargins(6, 6, 32, 6);
        ui->deviceIconLabel->setStyleSheet(
            QStringLiteral("QLabel#deviceIconLabel{ background-color: transparent; }"));
        barColor = property("yourBarColor").toString();
    } else {
        ui->manufacturerLabel->setText(QtUI::translateWithArgs(manufacturer));
    }
}

// One line of the name, cut with an ellipsis where the label ends.
void CompareWidget::elideName() {
    QLabel* label = ui->deviceNameLabel;
    label->setText(label->fontMetrics().elidedText(shownName, Qt::ElideRight, label->contentsRect().width()));
}

bool CompareWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->deviceNameLabel && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        elideName();
    }
    return QWidget::eventFilter(watched, event);
}

void CompareWidget::reset() {
    score = -1;
    fps = -1;
    scoreText = kNoResult;
    ui->scoreLabel->setText(QtUI::translateWithArgs(kNoResult));
    ui->fpsLabel->hide();
    metric = QString("");
    ui->metricLabel->hide();
    hide();
}

void CompareWidget::localize() {
    setScore(score, fps);
    updateFraction();
    setName(nameKey, manufacturer);
    setMetric(metric);
    update();
}

void CompareWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(property("barBackgroundColor").toString()));
    int w = qRound(width() * barFraction());
    painter.fillRect(QRect(0, 0, w, height()), QColor(barColor));
}

void CompareWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = true;
    }
}

// While the button is held the row keeps the pointer and hears of no leave
// until the release: where the pointer is now decides, so a press dragged
// onto another row and released there opens nothing.
void CompareWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool click = pressed && rect().contains(event->pos());
    pressed = false;
    if (click) {
        emit clicked();
    }
}

void CompareWidget::leaveEvent(QEvent* event) {
    pressed = false;
    QWidget::leaveEvent(event);
}

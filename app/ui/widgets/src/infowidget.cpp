/*
 * Builds one category row from a generated form. The constructor picks, once, whether the right
 * side shows the major/minor labels or the gadget block, depending on which keys are empty.
 * gadgetModel rebuilds the gadget labels and pictures on every change or reset, four to a line.
 * localize reloads the title, major, minor and gadget names from the stored keys. Opening needs
 * both a left press and a left release inside the info panel's area, and it emits clicked only
 * while the arrow is visible.
 */
#include "infowidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSpacerItem>

#include "linebreaks.h"
#include "plaintext.h"
#include "ui_infowidget.h"
#include "uidictionary.h"

namespace {

const int kGadgetsPerLine = 4;

// true picks "support.png", false "notsupport.png", stretched over the 14 x 14 gadget label.
QString gadgetPictureStyle(bool supported) {
    return QString("QLabel { border-image: url(:/%1) 0 0 0 0 stretch stretch; }")
        .arg(supported ? "support.png" : "notsupport.png");
}

// Deletes every widget of a layout and the layout's own items.
void deleteLayoutContents(QLayout* layout) {
    // takeAt(0) until it returns null empties the layout from the front, and nested layouts are
    // emptied before their item is deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        if (QLayout* inner = item->layout()) {
            deleteLayoutContents(inner);
        }
        delete item;
    }
}

// The CPU row's counts come in the English words of the stored machine
// description; the reader gets them in the program's language. Any other
// text is a key or a finished text as usual.
QString shownMinor(const QString& stored) {
    // "Number of cores: 4 Number of logical processors: 8" captures 4 and 8, and "Number of cores:
    // 4" captures only the first; any other wording fails the match.
    static const QRegularExpression counts(QStringLiteral(
        "^(?:Number of cores: (\\d+)(?: |$))?(?:Number of logical processors: (\\d+))?$"));
    const QRegularExpressionMatch match = counts.match(stored);
    // An empty text matches with both groups empty, so it is tested first and sent the ordinary
    // way.
    if (stored.isEmpty() || !match.hasMatch()) {
        return QtUI::translateWithArgs(stored);
    }
    QStringList parts;
    if (match.capturedLength(1) > 0) {
        parts << QtUI::translateWithArgs("NumberOfCores", {match.captured(1)});
    }
    if (match.capturedLength(2) > 0) {
        parts << QtUI::translateWithArgs("NumberOfLogicalProcessors", {match.captured(2)});
    }
    // With the example above this gives the translated cores text and logical processors text
    // joined by one space.
    return parts.join(QLatin1Char(' '));
}

}  // namespace

InfoWidget::InfoWidget(const QString& titleKey, const QIcon& icon, const QString& majorKey,
                       const QString& minorKey, QWidget* parent)
    : QWidget(parent), ui(new Ui::InfoWidget), titleKey_(titleKey), majorKey_(majorKey), minorKey_(minorKey) {
    ui->setupUi(this);
    showPlainText(this);
    if (devicePixelRatioF() > 1.0) {
        ui->openArrowLabel->setStyleSheet(
            "QLabel { border-image: url(:/retina_arrow.png) 0 0 0 0 stretch stretch; }");
    }
    // The pixmap is taken once at the size the form gave titleIcon; a later resize does not redraw
    // it.
    ui->titleIcon->setPixmap(icon.pixmap(ui->titleIcon->size(), QIcon::Normal));

    ui->majorLabel->setVisible(!majorKey.isEmpty());
    ui->minorLabel->setVisible(!minorKey.isEmpty());
    // The gadget block starts shown only for rows with neither text, yet updateGadgets shows it
    // whenever the model has rows.
    ui->gadgetWidget->setVisible(majorKey.isEmpty() && minorKey.isEmpty());

    ui->openArrowLabel->hide();
    pressedArea = nullptr;
    // Called before the model is connected, while the gadget lists are still empty, so only the
    // title and both texts are filled.
    localize();

    connect(&gadgetModel, &QAbstractItemModel::dataChanged, this, &InfoWidget::updateGadgets);
    connect(&gadgetModel, &QAbstractItemModel::modelReset, this, &InfoWidget::updateGadgets);
}

InfoWidget::~InfoWidget() = default;

void InfoWidget::setCursor(const std::shared_ptr<Cursor>& cursor) {
    gadgetModel.setCursor(cursor);
}

void InfoWidget::setOpenArrowVisible(bool visible) {
    ui->openArrowLabel->setVisible(visible);
}

bool InfoWidget::isOpenArrowVisible() const {
    // Asked of rows that are not on screen yet, so the label's own flag counts.
    return !ui->openArrowLabel->isHidden();
}

void InfoWidget::setMajor(const QString& key) {
    majorKey_ = key;
    ui->majorLabel->setText(QtUI::translateWithArgs(key));
}

void InfoWidget::setMinor(const QString& key) {
    minorKey_ = key;
    ui->minorLabel->setText(shownMinor(key));
}

// This is the layout's minimum width, which includes the title minimum that localize sets.
int InfoWidget::titleColumnWidth() const {
    return ui->iconPanel->layout()->minimumSize().width();
}

void InfoWidget::setTitleColumnWidth(int width) {
    ui->iconPanel->setMinimumWidth(width);
}

void InfoWidget::localize() {
    const QString title = QtUI::translateWithArgs(titleKey_);
    ui->titleLabel->setText(wrapOnlyBetweenWords(ui->titleLabel, title));
    // The minimum is the title's widest unbreakable stretch, so the title column grows enough that
    // no word breaks.
    ui->titleLabel->setMinimumWidth(unbrokenWordsWidth(ui->titleLabel, title));
    // The row first takes its own need; a list may raise it later to the widest of its rows.
    setTitleColumnWidth(titleColumnWidth());
    setMajor(majorKey_);
    setMinor(minorKey_);
    // gadgetLabels and gadgetKeys are appended in step by updateGadgets, so index i pairs a label
    // with its key.
    for (int i = 0; i < gadgetLabels.size(); ++i) {
        gadgetLabels[i]->setText(QtUI::translateWithArgs(gadgetKeys[i]) + ":");
    }
}

void InfoWidget::click() {
    if (isOpenArrowVisible()) {
        emit clicked();
    }
}

void InfoWidget::removeGadgets() {
    deleteLayoutContents(ui->gadgetWidget->layout());
    gadgetLabels.clear();
    gadgetKeys.clear();
}

void InfoWidget::updateGadgets() {
    removeGadgets();
    // With zero rows the block keeps its earlier visibility but is now empty.
    const int rows = gadgetModel.rowCount();
    if (rows > 0) {
        ui->gadgetWidget->show();
    }
    auto* area = static_cast<QBoxLayout*>(ui->gadgetWidget->layout());
    QHBoxLayout* line = nullptr;
    int inLine = 0;
    for (int i = 0; i < rows; ++i) {
        if (line == nullptr) {
            line = new QHBoxLayout;
            line->setSpacing(5);
            // Later lines go above the earlier ones.
            area->insertLayout(0, line);
            inLine = 0;
        }
        const QModelIndex index = gadgetModel.index(i);
        const QString name = gadgetModel.data(index, Qt::DisplayRole).toString();
        auto* label = new QLabel(QtUI::translateWithArgs(name) + ":", ui->gadgetWidget);
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        line->addWidget(label);
        gadgetLabels.append(label);
        gadgetKeys.append(name);

        auto* picture = new QLabel(ui->gadgetWidget);
        // Fixed at 14 x 14 so the border-image picture has the same size on every gadget.
        picture->setFixedSize(14, 14);
        picture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(
            gadgetPictureStyle(gadgetModel.data(index, CursorListModel::ValueRole).toBool()));
        line->addWidget(picture);
        ++inLine;

        // With six gadgets, the first line closes after four with a spacer. The second takes two,
        // closes at the last index, and sits above the first.
        if (i == rows - 1 || inLine == kGadgetsPerLine) {
            line->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Preferred));
            line = nullptr;
        }
    }
}

// In row coordinates: x starts after the icon panel and the divider, and the area has the info
// panel's width and height.
QRect InfoWidget::openArea() const {
    return QRect(ui->iconPanel->width() + ui->verticalLine->width(), 0, ui->infoPanel->width(),
                 ui->infoPanel->height());
}

void InfoWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press outside leaves pressedArea alone, but every release clears it, so press and release
    // must both fall inside.
    if (openArea().contains(event->pos())) {
        pressedArea = ui->infoPanel;
    }
}

void InfoWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const bool opened = openArea().contains(event->pos()) && pressedArea == ui->infoPanel;
    // Forgotten first: a receiver of clicked() may delete the row.
    pressedArea = nullptr;
    if (opened) {
        click();
    }
}

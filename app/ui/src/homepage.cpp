/*
 * Lays out the home page and keeps its two round picture buttons captioned for the current mode:
 * run every test, or open the selection list and run only what is checked there. Each caption is
 * fitted by trying font sizes and wrapping widths until every wrapped line lies inside the
 * button's circle. The test model reaches the list through a group proxy inside a concatenating
 * proxy. Checking a group header travels from the proxy's setGroupData signal to the service. The
 * service may be null until setService is called, and every slot that uses it checks first.
 */
#include "homepage.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "benchmarkservice.h"
#include "configurationlistmodel.h"
#include "cursorlistmodel.h"
#include "fullpicturepath.h"
#include "messagebox.h"
#include "plaintext.h"
#include "serviceconfig.h"
#include "testlistmodel.h"
#include "ui_homepage.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

QString text(const char* key) {
    return Dictionary::instance()->translate(QString::fromLatin1(key));
}

// These are the form's starting sizes, the same 28px and 20px that buttonStyleSheet writes. A
// caption shrinks one pixel at a time, down to kSmallestFontPx.
const int kStartFontPx = 28;
const int kSelectFontPx = 20;
const int kSmallestFontPx = 10;

// The share of a round button's width that its caption may use as the
// circle's radius: inside the start button's ring, inside the select
// button's rim, with a little air.
const double kStartRoom = 0.40;
const double kSelectRoom = 0.42;

// Whether the caption, wrapped at `wrapWidth` and centred as the button
// draws it, stays inside a circle of `radius` around the button's middle.
// A last line of one character (the end of "開始" torn off) does not count.
bool fitsInCircle(const QString& caption, const QFont& font, int wrapWidth, double radius) {
    // Lines are laid out one at a time at the wrap width. The code keeps each line's natural width
    // and the trimmed length of the last line.
    QTextLayout layout(caption, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QFontMetricsF metrics(font);
    std::vector<double> widths;
    int lastLength = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth);
        widths.push_back(line.naturalTextWidth());
        lastLength = caption.mid(line.textStart(), line.textLength()).trimmed().size();
    }
    layout.endLayout();
    if (widths.size() > 1 && lastLength < 2) {
        return false;
    }
    const double lineHeight = metrics.ascent() + metrics.descent();
    double top = -lineHeight * widths.size() / 2;
    for (double width : widths) {
        const double farthestY = std::max(std::abs(top), std::abs(top + lineHeight));
        if (std::hypot(width / 2, farthestY) > radius) {
            return false;
        }
        top += lineHeight;
    }
    return true;
}

// Sets the caption of a round picture button with the largest font, down
// from the form's, at which it fits inside the circle: "Alle starten" on
// two lines, "テストを選択" wrapped between its characters. The button
// draws its text wrapped within its contents, so its side margins set the
// wrapping width.
void setRoundCaption(QPushButton* button, const QString& caption, int fontPx, double room) {
    const int diameter = button->width();
    const double radius = diameter * room;
    QFont font = button->font();
    int bestPx = kSmallestFontPx;
    int bestWrap = diameter;
    bool found = false;
    // The !found test stops the loop at the largest size that fits. If nothing fits down to
    // kSmallestFontPx, the caption keeps that smallest size and uses the whole diameter as its
    // wrap width.
    for (int px = fontPx; px >= kSmallestFontPx && !found; --px) {
        font.setPixelSize(px);
        // Narrower wrapping first gives a block of lines that suits a circle.
        for (int wrap = static_cast<int>(2 * radius); wrap >= radius; wrap -= 4) {
            // This is tried for wrap widths from 2·radius down to radius in steps of 4, and the
            // first fit wins. For radius 40 the widths are 80, 76, … 40.
            if (fitsInCircle(caption, font, wrap, radius)) {
                bestPx = px;
                bestWrap = wrap;
                found = true;
                break;
            }
        }
    }
    // Equal side margins turn the chosen wrap width into the button's text width. For example, a
    // 100-pixel button wrapping at 80 gets 10 pixels on each side.
    const int side = std::max(0, (diameter - bestWrap) / 2);
    button->setContentsMargins(side, 0, side, 0);
    // Every font-size declaration in the button's sheet is rewritten, including the one
    // buttonStyleSheet set on high-density screens. A sheet with no such declaration is left as it
    // was.
    static const QRegularExpression size(QStringLiteral("font-size: *\\d+px"));
    button->setStyleSheet(button->styleSheet().replace(size, QStringLiteral("font-size: %1px").arg(bestPx)));
    button->setText(caption);
}

void setStartCaption(QPushButton* button, const QString& caption) {
    setRoundCaption(button, caption, kStartFontPx, kStartRoom);
}

void setSelectCaption(QPushButton* button, const QString& caption) {
    setRoundCaption(button, caption, kSelectFontPx, kSelectRoom);
}

}  // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent), form(new Ui::HomePage) {
    form->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    // These sheets must be set before localize(), because setRoundCaption rewrites the font size
    // inside whatever sheet the buttons carry.
    if (devicePixelRatioF() > 1.0) {
        form->startButton->setStyleSheet(buttonStyleSheet(QStringLiteral("start")));
        form->selectButton->setStyleSheet(buttonStyleSheet(QStringLiteral("select")));
        form->logoLabel->setStyleSheet(QStringLiteral(
            "QLabel#logoLabel{ border-image: url(:/retina_logo.png) 0 0 0 0 stretch stretch; }"));
    }
    // Both side panels start closed, so the start mode and the description toggle begin from known
    // states.
    form->testSelectionPanel->hide();
    form->descriptionPanel->hide();
    form->testSelectScrollWidget->setModel(&concatenatedModel);

    connect(form->startButton, &QPushButton::clicked, this, &HomePage::onStartButtonClicked);
    connect(form->selectorStartButton, &QPushButton::clicked, this, &HomePage::onStartButtonClicked);
    connect(form->selectButton, &QPushButton::clicked, this, &HomePage::onTestSelectButtonClicked);
    connect(form->selectorCloseButton, &QPushButton::clicked, this, &HomePage::onTestSelectButtonClicked);
    connect(form->descriptionPanel, &DescriptionWidget::closeClicked, this, &HomePage::onCloseDescription);
    // qOverload picks the three-argument slot out of the two overloads of onSetGroupData.
    connect(&groupModel, &GroupProxyModel::setGroupData, this,
            qOverload<QModelIndex, QVariant, int>(&HomePage::onSetGroupData));
    connect(form->testSelectScrollWidget, &ItemScrollWidget::descriptionClicked, this,
            &HomePage::onDescriptionClicked);
    localize();
}

HomePage::~HomePage() {
    delete form;
}

void HomePage::setConfigurationModel(ConfigurationListModel* model) {
    configurationModel = model;
    concatenatedModel.addSourceModel(model);
}

void HomePage::setTestModel(TestListModel* model) {
    testModel = model;
    // The list sees the test model only through groupModel, which is in turn one source of
    // concatenatedModel.
    groupModel.setSourceModel(model);
    concatenatedModel.addSourceModel(&groupModel);
    connect(model, &TestListModel::runAloneSelected, this, &HomePage::onRunAloneSelected);
}

void HomePage::setService(BenchmarkService* newService) {
    service = newService;
    localize();
}

QString HomePage::buttonStyleSheet(const QString& buttonName) {
    QString sheet = QStringLiteral(
        "QPushButton#<buttonName>Button { color: <color>; font-weight: normal; font-size: <font-size>; "
        "border-image: url(:/retina_<buttonName>.png) 0 0 0 0 stretch stretch; } "
        "QPushButton#<buttonName>Button:hover { "
        "border-image: url(:/retina_<buttonName>_hover.png) 0 0 0 0 stretch stretch; } "
        "QPushButton#<buttonName>Button:pressed { "
        "border-image: url(:/retina_<buttonName>_pressed.png) 0 0 0 0 stretch stretch; }");
    sheet.replace(QStringLiteral("<buttonName>"), buttonName);
    if (buttonName == QLatin1String("start")) {
        sheet.replace(QStringLiteral("<color>"), QStringLiteral("#000"));
        sheet.replace(QStringLiteral("<font-size>"), QStringLiteral("28px"));
    } else if (buttonName == QLatin1String("select")) {
        sheet.replace(QStringLiteral("<color>"), QStringLiteral("#fff"));
        sheet.replace(QStringLiteral("<font-size>"), QStringLiteral("20px"));
    }
    return sheet;
}

void HomePage::localize() {
    if (service != nullptr) {
        const QString version = QCoreApplication::applicationVersion();
        // Only the exact property text "true" marks a corporate build. The dictionary text then
        // receives the version as its %1.
        if (QString::fromUtf8(service->getProperty(ServiceProperty::Corporate)) != QLatin1String("true")) {
            form->versionLabel->setText(version);
        } else {
            form->versionLabel->setText(text("AppVersionCorporate").arg(version));
        }
    }
    // The picture buttons name what they do now: with the selection open,
    // start runs only the selected tests and the small button closes it.
    const bool selecting = !form->testSelectionPanel->isHidden();
    setStartCaption(form->startButton, text(selecting ? "Start" : "StartAll"));
    setSelectCaption(form->selectButton, text(selecting ? "Close" : "SelectTests"));
    form->selectorCloseButton->setText(text("Close"));
    form->selectorStartButton->setText(text("Start"));
    form->selectorTitleLabel->setText(text("SelectTests"));
    form->descriptionPanel->localize();
}

void HomePage::onRunAloneSelected(std::string testId) {
    if (showMessageBox(QStringLiteral("StabilityTestTitle"), QStringLiteral("StabilityTestBody"),
                       QStringLiteral("OK"), QStringLiteral("Cancel"), this, QMessageBox::NoIcon)) {
        // The test is selected only when showMessageBox returns true.
        testModel->selectTest(testId);
    }
}

void HomePage::onStartButtonClicked() {
    if (service == nullptr) {
        return;
    }
    // Both start buttons lead here. Which run starts depends only on whether the selection panel
    // is open.
    if (form->testSelectionPanel->isVisible()) {
        service->runSelectedTests();
    } else {
        service->runAllTests();
    }
}

void HomePage::onTestSelectButtonClicked() {
    if (form->testSelectionPanel->isHidden()) {
        // The big start button takes the enabled state that the selector's start button has at the
        // moment the panel opens.
        form->startButton->setEnabled(form->selectorStartButton->isEnabled());
        setStartCaption(form->startButton, text("Start"));
        setSelectCaption(form->selectButton, text("Close"));
        form->testSelectionPanel->show();
        form->testSelectScrollWidget->show();
    } else {
        // Closing the panel always re-enables start. An open description closes along with it, and
        // the control panel comes back.
        form->startButton->setEnabled(true);
        setStartCaption(form->startButton, text("StartAll"));
        setSelectCaption(form->selectButton, text("SelectTests"));
        form->testSelectionPanel->hide();
        if (!form->descriptionPanel->isHidden()) {
            form->descriptionPanel->hide();
            form->controlPanel->show();
        }
    }
}

void HomePage::onDescriptionClicked(QModelIndex modelIndex) {
    // A second click on the described item only flips both panels. Because each flip inverts the
    // description and the control panel together, one stays shown and the other hidden.
    if (modelIndex == describedIndex) {
        form->descriptionPanel->setVisible(form->descriptionPanel->isHidden());
        form->controlPanel->setVisible(form->controlPanel->isHidden());
        return;
    }
    const QAbstractItemModel* model = modelIndex.model();
    form->descriptionPanel->setTitle(model->data(modelIndex, Qt::DisplayRole).toString());
    form->descriptionPanel->setDescription(model->data(modelIndex, Qt::ToolTipRole).toString(),
                                           QStringList());
    form->descriptionPanel->setPicture(
        fullPicturePath(model->data(modelIndex, CursorListModel::IconRole).toString()));
    describedIndex = modelIndex;
    if (form->descriptionPanel->isHidden()) {
        form->descriptionPanel->show();
        form->controlPanel->hide();
    }
}

void HomePage::onCloseDescription() {
    form->descriptionPanel->hide();
    form->controlPanel->show();
}

void HomePage::onSetGroupData(QModelIndex index, QVariant value, int /*role*/) {
    // The group name is passed as UTF-8 bytes that live in `group` until the call returns. Only
    // Qt::Checked sends true, so a partly checked header sends false.
    const QByteArray group = index.data(CursorListModel::GroupRole).toString().toUtf8();
    if (service != nullptr) {
        service->setGroupSelection(group.constData(), value.toInt() == Qt::Checked);
    }
}

// The three-argument slot ignores the role, so the EditRole passed here has no effect.
void HomePage::onSetGroupData(QModelIndex index, QVariant value) {
    onSetGroupData(index, value, Qt::EditRole);
}

}  // namespace QtUI

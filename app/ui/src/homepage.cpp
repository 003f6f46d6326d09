#include "homepage.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QRegularExpression>

#include <algorithm>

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

const int kStartFontPx = 28;
const int kSelectFontPx = 20;
const int kSmallestFontPx = 12;

// Sets the caption of a round picture button. A word wider than the circle
// would spill out of it, so the font shrinks until the longest word fits.
void setRoundCaption(QPushButton* button, const QString& caption, int fontPx) {
    QFont font = button->font();
    const int room = button->width() * 7 / 10;
    int px = fontPx;
    for (; px > kSmallestFontPx; --px) {
        font.setPixelSize(px);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            widest = std::max(widest, metrics.horizontalAdvance(word));
        }
        if (widest <= room) {
            break;
        }
    }
    static const QRegularExpression size(QStringLiteral("font-size: *\\d+px"));
    button->setStyleSheet(button->styleSheet().replace(size, QStringLiteral("font-size: %1px").arg(px)));
    button->setText(caption);
}

}  // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent), form(new Ui::HomePage) {
    form->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    if (devicePixelRatioF() > 1.0) {
        form->startButton->setStyleSheet(buttonStyleSheet(QStringLiteral("start")));
        form->selectButton->setStyleSheet(buttonStyleSheet(QStringLiteral("select")));
        form->logoLabel->setStyleSheet(QStringLiteral(
            "QLabel#logoLabel{ border-image: url(:/retina_logo.png) 0 0 0 0 stretch stretch; }"));
    }
    form->testSelectionPanel->hide();
    form->descriptionPanel->hide();
    form->testSelectScrollWidget->setModel(&concatenatedModel);

    connect(form->startButton, &QPushButton::clicked, this, &HomePage::onStartButtonClicked);
    connect(form->selectorStartButton, &QPushButton::clicked, this, &HomePage::onStartButtonClicked);
    connect(form->selectButton, &QPushButton::clicked, this, &HomePage::onTestSelectButtonClicked);
    connect(form->selectorCloseButton, &QPushButton::clicked, this, &HomePage::onTestSelectButtonClicked);
    connect(form->descriptionPanel, &DescriptionWidget::closeClicked, this, &HomePage::onCloseDescription);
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
        if (QString::fromUtf8(service->getProperty(ServiceProperty::Corporate)) != QLatin1String("true")) {
            form->versionLabel->setText(version);
        } else {
            form->versionLabel->setText(text("AppVersionCorporate").arg(version));
        }
    }
    // The picture buttons name what they do now: with the selection open,
    // start runs only the selected tests and the small button closes it.
    const bool selecting = !form->testSelectionPanel->isHidden();
    setRoundCaption(form->startButton, text(selecting ? "Start" : "StartAll"), kStartFontPx);
    setRoundCaption(form->selectButton, text(selecting ? "Close" : "SelectTests"), kSelectFontPx);
    form->selectorCloseButton->setText(text("Close"));
    form->selectorStartButton->setText(text("Start"));
    form->selectorTitleLabel->setText(text("SelectTests"));
    form->descriptionPanel->localize();
}

void HomePage::onRunAloneSelected(std::string testId) {
    if (showMessageBox(QStringLiteral("StabilityTestTitle"), QStringLiteral("StabilityTestBody"),
                       QStringLiteral("OK"), QStringLiteral("Cancel"), this, QMessageBox::NoIcon)) {
        testModel->selectTest(testId);
    }
}

void HomePage::onStartButtonClicked() {
    if (service == nullptr) {
        return;
    }
    if (form->testSelectionPanel->isVisible()) {
        service->runSelectedTests();
    } else {
        service->runAllTests();
    }
}

void HomePage::onTestSelectButtonClicked() {
    if (form->testSelectionPanel->isHidden()) {
        form->startButton->setEnabled(form->selectorStartButton->isEnabled());
        setRoundCaption(form->startButton, text("Start"), kStartFontPx);
        setRoundCaption(form->selectButton, text("Close"), kSelectFontPx);
        form->testSelectionPanel->show();
        form->testSelectScrollWidget->show();
    } else {
        form->startButton->setEnabled(true);
        setRoundCaption(form->startButton, text("StartAll"), kStartFontPx);
        setRoundCaption(form->selectButton, text("SelectTests"), kSelectFontPx);
        form->testSelectionPanel->hide();
        if (!form->descriptionPanel->isHidden()) {
            form->descriptionPanel->hide();
            form->controlPanel->show();
        }
    }
}

void HomePage::onDescriptionClicked(QModelIndex modelIndex) {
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
    const QByteArray group = index.data(CursorListModel::GroupRole).toString().toUtf8();
    if (service != nullptr) {
        service->setGroupSelection(group.constData(), value.toInt() == Qt::Checked);
    }
}

void HomePage::onSetGroupData(QModelIndex index, QVariant value) {
    onSetGroupData(index, value, Qt::EditRole);
}

}  // namespace QtUI

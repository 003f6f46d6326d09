/*
 * Shows the machine's system information as a list of rows and, for an opened row, a side panel of
 * its attribute lines. The rows are rebuilt from the system info model on every reset or data
 * change. Opening a row points the page's own attributesModel at that row's attributes through the
 * service, and that model's signals rebuild the detail lines. After each rebuild, both lists align
 * their columns to the widest entry. Clicking the already opened row again toggles the panel
 * instead of reloading it.
 */
#include "infopage.h"

#include <QCoreApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "barbuttons.h"
#include "benchmarkservice.h"
#include "infodetailwidget.h"
#include "infowidget.h"
#include "plaintext.h"
#include "scrollwidget.h"
#include "ui_infopage.h"
#include "uidictionary.h"

namespace QtUI {

namespace {

// A machine without a name of its own reports its renderer as
// "#renderer#name" to the server; people read the renderer and the name.
QString shownValue(const QString& name, const QString& value) {
    // Only a value of the "name" item that starts with '#' is split. For example, "#Renderer
    // X#box" becomes "Renderer X box".
    if (name != QLatin1String("name") || !value.startsWith(QLatin1Char('#'))) {
        return value;
    }
    const int second = value.indexOf(QLatin1Char('#'), 1);
    // Without a second '#', the value is shown unchanged.
    if (second < 0) {
        return value;
    }
    // Trimming drops the space left by an empty part, so "##box" becomes "box".
    return (value.mid(1, second - 1) + QLatin1Char(' ') + value.mid(second + 1)).trimmed();
}

// What a row that opens says when the machine gave it no summary: its name,
// as the device row without DMI data has only the renderer's.
QString summaryFromAttributes(const QString& attributesJson) {
    // Text that is not a JSON object gives an empty object, and the summary is then empty.
    const QJsonObject attributes = QJsonDocument::fromJson(attributesJson.toUtf8()).object();
    return shownValue(QStringLiteral("name"), attributes.value(QStringLiteral("name")).toString());
}

}  // namespace

InfoPage::InfoPage(QWidget* parent) : QWidget(parent), ui(new Ui::InfoPage) {
    ui->setupUi(this);
    // Every label may show outside text: the server's, the synchronised
    // dictionary's, an engine's.
    showPlainText(this);
    ui->detailPanel->hide();
    connect(ui->detailCloseButton, &QPushButton::clicked, this, &InfoPage::onDetailCloseButtonClicked);
    localize();
}

InfoPage::~InfoPage() = default;

void InfoPage::setService(BenchmarkService* newService) {
    service = newService;
}

void InfoPage::setSystemInfoModel(QAbstractItemModel* model) {
    systemInfoModel = model;
    // Each reset or change of the system info model rebuilds the whole list.
    connect(model, &QAbstractItemModel::modelReset, this, &InfoPage::updateSystemInfo);
    connect(model, &QAbstractItemModel::dataChanged, this, &InfoPage::updateSystemInfo);
    // The attributes model stays the same whatever model comes in.
    connect(&attributesModel, &QAbstractItemModel::modelReset, this, &InfoPage::updateAttributes,
            Qt::UniqueConnection);
    connect(&attributesModel, &QAbstractItemModel::dataChanged, this, &InfoPage::updateAttributes,
            Qt::UniqueConnection);
    // The list is filled at once from the current rows, instead of waiting for a signal.
    updateSystemInfo();
}

void InfoPage::localize() {
    ui->sectionTitleLabel->setText(translateWithArgs("TabInfo"));
    ui->detailCloseButton->setText(translateWithArgs("Close"));
    fitBarButtons(ui->detailCloseButton, ui->detailHiddenButton);
    const QString name = QCoreApplication::applicationName().toLower();
    // The detail title follows the lower-cased application name. A name containing neither word
    // leaves the label as it was.
    if (name.contains("vistrel")) {
        ui->detailTitleLabel->setText(translateWithArgs("TabGlInfo"));
    } else if (name.contains("arkalon")) {
        ui->detailTitleLabel->setText(translateWithArgs("TabClInfo"));
    }
    for (int i = 0; i < ui->systemInfoScrollWidget->count(); ++i) {
        if (auto* row = qobject_cast<InfoWidget*>(ui->systemInfoScrollWidget->widgetAt(i))) {
            row->localize();
        }
    }
    alignTitleColumns();
}

void InfoPage::alignTitleColumns() {
    QList<InfoWidget*> rows;
    int width = 0;
    for (int i = 0; i < ui->systemInfoScrollWidget->count(); ++i) {
        if (auto* row = qobject_cast<InfoWidget*>(ui->systemInfoScrollWidget->widgetAt(i))) {
            rows << row;
            // Every row gets the widest title column found, so the values line up.
            width = std::max(width, row->titleColumnWidth());
        }
    }
    for (InfoWidget* row : rows) {
        row->setTitleColumnWidth(width);
    }
}

void InfoPage::alignDetailColumns() {
    QList<InfoDetailWidget*> lines;
    int keyWidth = 0;
    int valueWidth = 0;
    for (int i = 0; i < ui->systemInfoDetailsScrollWidget->count(); ++i) {
        if (auto* line = qobject_cast<InfoDetailWidget*>(ui->systemInfoDetailsScrollWidget->widgetAt(i))) {
            lines << line;
            keyWidth = std::max(keyWidth, line->keyColumnWidth());
            valueWidth = std::max(valueWidth, line->valueColumnWidth());
        }
    }
    for (InfoDetailWidget* line : lines) {
        line->setColumnWidths(keyWidth, valueWidth);
    }
}

void InfoPage::updateSystemInfo() {
    // The list's signals are off while it is emptied and refilled. Afterwards they are restored to
    // their earlier state, not simply turned on.
    const bool blocked = ui->systemInfoScrollWidget->blockSignals(true);
    ui->systemInfoScrollWidget->clear();
    // Forgetting the opened row makes the next click on any new row count as a first opening.
    lastOpenedRow = nullptr;
    // A null model leaves the list empty.
    for (int i = 0; systemInfoModel != nullptr && i < systemInfoModel->rowCount(); ++i) {
        const QModelIndex index = systemInfoModel->index(i, 0);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        QString major = index.data(CursorListModel::MajorRole).toString();
        const QString minor = index.data(CursorListModel::MinorRole).toString();
        const bool enabled = systemInfoModel->flags(index).testFlag(Qt::ItemIsEnabled);
        // Rows that do not open show gadgets in place of the texts.
        if (enabled && major.isEmpty() && minor.isEmpty()) {
            major = summaryFromAttributes(index.data(CursorListModel::AttributesJsonRole).toString());
        }

        auto* row = new InfoWidget(title, icon, major, minor, this);
        row->setIndex(index);
        connect(row, &InfoWidget::clicked, this, &InfoPage::onInfoClicked);

        // A disabled row that has attributes is handed a cursor over them from the service.
        row->setOpenArrowVisible(enabled);
        if (!enabled && service != nullptr &&
            !index.data(CursorListModel::AttributesJsonRole).toString().isEmpty()) {
            const long long id = index.data(CursorListModel::IdRole).toLongLong();
            row->setCursor(adoptCursor(service->getSystemInfoAttributesPointer(id)));
        }
        ui->systemInfoScrollWidget->addWidget(row);
    }
    alignTitleColumns();
    ui->systemInfoScrollWidget->blockSignals(blocked);
}

void InfoPage::toggleDetailPanel() {
    ui->detailPanel->setVisible(ui->detailPanel->isHidden());
}

void InfoPage::onInfoClicked() {
    auto* row = qobject_cast<InfoWidget*>(sender());
    if (row == nullptr) {
        return;
    }
    // Clicking the opened row again shows or hides the panel without reloading it.
    if (row == lastOpenedRow) {
        toggleDetailPanel();
        return;
    }
    const QModelIndex index = row->index();
    // The detail lines are not built here: attributesModel's reset and dataChanged signals run
    // updateAttributes. Without a service, the earlier lines stay under the new title.
    if (service != nullptr) {
        const long long id = index.data(CursorListModel::IdRole).toLongLong();
        attributesModel.setCursor(adoptCursor(service->getSystemInfoAttributesPointer(id)));
    }
    // The row's title is a key like "gl"; a title that is none shows as it is.
    ui->detailTitleLabel->setText(translateWithArgs(index.data(Qt::DisplayRole).toString()));
    lastOpenedRow = row;
    ui->detailPanel->show();
}

void InfoPage::updateAttributes() {
    ui->systemInfoDetailsScrollWidget->clear();
    for (int i = 0; i < attributesModel.rowCount(); ++i) {
        const QModelIndex index = attributesModel.index(i);
        const QString title = index.data(Qt::DisplayRole).toString();
        // Only the name line gets the '#' splitting that shownValue does.
        const QString value = shownValue(title, index.data(CursorListModel::ValueRole).toString());
        // The item names ("long", "cores") are dictionary keys; names of
        // driver limits ("GL_MAX_SAMPLES") are none and stay as they are.
        ui->systemInfoDetailsScrollWidget->addWidget(InfoDetailWidget::create(
            Dictionary::instance()->translate(title), value, ui->systemInfoDetailsScrollWidget));
    }
    // The key and value columns are each widened to their widest line.
    alignDetailColumns();
}

void InfoPage::onDetailCloseButtonClicked() {
    toggleDetailPanel();
}

}  // namespace QtUI

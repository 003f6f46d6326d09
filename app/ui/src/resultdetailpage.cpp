#include "resultdetailpage.h"
#include "ui_resultdetailpage.h"

#include <QAbstractItemModel>
#include <QLabel>

#include "barbuttons.h"
#include "benchmarkservice.h"
#include "chartwidget.h"
#include "cursorlistmodel.h"
#include "scoretext.h"
#include "uidictionary.h"

namespace {

void deleteItemsFrom(QLayout* layout, int first) {
    while (QLayoutItem* item = layout->takeAt(first)) {
        delete item->widget();
        delete item;
    }
}

QString dictionaryText(const QString& key) {
    return QtUI::Dictionary::instance()->translate(key);
}

}  // namespace

QString resultDetailLine(const QString& title, const QString& value, const QString& unit) {
    // One multi-argument fill: a value holding "%2" is never filled again.
    return QStringLiteral("%1: <FONT color=\"#4699B8\">%2 %3</FONT>")
        .arg(title.toHtmlEscaped(), value.toHtmlEscaped(), unit.toHtmlEscaped());
}

ResultDetailPage::ResultDetailPage(QWidget* parent) : QWidget(parent), ui(new Ui::ResultDetailPage) {
    ui->setupUi(this);
    connect(ui->closeButton, &QPushButton::clicked, this, [this]() { emit closeClicked(); });
    localize();
}

ResultDetailPage::~ResultDetailPage() {
    delete ui;
}

void ResultDetailPage::setService(BenchmarkService* newService) {
    service = newService;
}

void ResultDetailPage::setModel(QAbstractItemModel* newModel) {
    model = newModel;
    connect(model, &QAbstractItemModel::modelReset, this, &ResultDetailPage::update);
    connect(model, &QAbstractItemModel::dataChanged, this, &ResultDetailPage::update);
}

void ResultDetailPage::setResultId(long long newResultId) {
    resultId = newResultId;
}

void ResultDetailPage::setTitle(const QString& key) {
    ui->resultNameLabel->setText(dictionaryText(key));
}

void ResultDetailPage::localize() {
    ui->titleLabel->setText(QtUI::Dictionary::instance()->translate("TabResults"));
    ui->closeButton->setText(QtUI::Dictionary::instance()->translate("Close"));
    fitBarButtons(ui->closeButton, ui->diagramHiddenButton);
}

void ResultDetailPage::update() {
    // The title stays; everything behind it is rebuilt.
    deleteItemsFrom(ui->detailsLayout, 1);
    deleteItemsFrom(ui->chartLayout, 0);
    if (model == nullptr) {
        return;
    }
    // A result that was cancelled or failed has no score and no data to
    // chart: its line names the status instead, and no chart is drawn.
    bool scored = true;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QVariant major = model->data(index, CursorListModel::MajorRole);
        if (major.isValid()) {
            const QString status = model->data(index, CursorListModel::ValueRole).toString();
            const QString title = dictionaryText(model->data(index, Qt::DisplayRole).toString());
            auto* line = new QLabel(this);
            line->setTextFormat(Qt::RichText);
            if (status.isEmpty()) {
                // A score follows the rule of every page; texts (a version,
                // a renderer) stay as they are.
                const bool number = major.type() == QVariant::Double || major.type() == QVariant::LongLong ||
                                    major.type() == QVariant::Int;
                const QString value = number ? formatScore(major.toDouble(), kScoreDecimals) : major.toString();
                line->setText(resultDetailLine(title, value,
                                               model->data(index, CursorListModel::MinorRole).toString()));
            } else {
                scored = false;
                line->setText(resultDetailLine(title, dictionaryText(status), QString()));
            }
            ui->detailsLayout->addWidget(line);
            continue;
        }
        if (!scored) {
            continue;
        }
        auto* chart = new ChartWidget(this);
        if (service != nullptr) {
            const long long rowId = model->data(index, CursorListModel::IdRole).toLongLong();
            chart->setCursor(adoptCursor(service->getChartPointer(resultId, rowId)));
        }
        ui->chartLayout->addWidget(chart);
    }
    // Charts take the room below the lines; without them the lines would
    // spread over the whole page.
    if (ui->chartLayout->isEmpty()) {
        ui->detailsLayout->addStretch(1);
    }
}

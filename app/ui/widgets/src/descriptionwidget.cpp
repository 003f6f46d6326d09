#include "descriptionwidget.h"

#include "ui_descriptionwidget.h"
#include "uidictionary.h"

QString styleSheetUrl(const QString& path) {
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\a "));
    return QLatin1String("url(\"") + quoted + QLatin1String("\")");
}

DescriptionWidget::DescriptionWidget(QWidget* parent) : QWidget(parent), ui(new Ui::DescriptionWidget) {
    ui->setupUi(this);
    connect(ui->descriptionCloseButton, &QPushButton::clicked, this, &DescriptionWidget::closeClicked);
    localize();
}

DescriptionWidget::~DescriptionWidget() {
    delete ui;
}

void DescriptionWidget::setTitle(const QString& key) {
    title = key;
    ui->descriptionTitleLabel->setText(QtUI::Dictionary::instance()->translate(key));
}

void DescriptionWidget::setDescription(const QString& key, const QStringList& arguments) {
    description = key;
    args = arguments;
    ui->descriptionLabel->setText(QtUI::translateWithArgs(key, args));
}

void DescriptionWidget::setPicture(const QString& url) {
    ui->testPictureLabel->setStyleSheet(
        QStringLiteral("QLabel#testPictureLabel { border-image: %1 0 0 0 0 stretch stretch; }")
            .arg(styleSheetUrl(url)));
}

void DescriptionWidget::setPixmap(const QPixmap& pixmap) {
    ui->testPictureLabel->setPixmap(pixmap);
}

void DescriptionWidget::localize() {
    ui->descriptionCloseButton->setText(QtUI::Dictionary::instance()->translate("Close"));
    // The invisible twin keeps the title centred only while it is as wide as
    // the close button, which grows with a longer translation.
    ui->descriptionHiddenButton->setText(ui->descriptionCloseButton->text());
}

#include "descriptionwidget.h"

#include "barbuttons.h"
#include "plaintext.h"
#include "stylesheeturl.h"
#include "ui_descriptionwidget.h"
#include "uidictionary.h"

DescriptionWidget::DescriptionWidget(QWidget* parent) : QWidget(parent), form(new Ui::DescriptionWidget) {
    form->setupUi(this);
    showPlainText(this);
    connect(form->descriptionCloseButton, &QPushButton::clicked, this, &DescriptionWidget::closeClicked);
    localize();
}

DescriptionWidget::~DescriptionWidget() {
    delete form;
}

void DescriptionWidget::localize() {
    const QString close = QtUI::translateWithArgs(QStringLiteral("Close"));
    form->descriptionCloseButton->setText(close);
    fitBarButtons(form->descriptionCloseButton, form->descriptionHiddenButton);
}

void DescriptionWidget::setTitle(const QString& key) {
    titleKey = key;
    form->descriptionTitleLabel->setText(QtUI::translateWithArgs(key));
}

void DescriptionWidget::setDescription(const QString& key, const QStringList& args) {
    descriptionKey = key;
    descriptionArgs = args;
    form->descriptionLabel->setText(QtUI::translateWithArgs(key, args));
}

void DescriptionWidget::setPicture(const QString& path) {
    form->testPictureLabel->setStyleSheet(
        QStringLiteral("QLabel#testPictureLabel { border-image: url(%1) 0 0 0 0 stretch stretch; }")
            .arg(styleSheetUrl(path)));
}

void DescriptionWidget::setPixmap(const QPixmap& pixmap) {
    form->testPictureLabel->setPixmap(pixmap);
}

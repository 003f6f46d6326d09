#include "descriptionwidget.h"

#include "picturestyle.h"
#include "ui_descriptionwidget.h"
#include "uidictionary.h"

namespace {

const int kButtonWidth = 70;
const int kButtonPadding = 8;

}  // namespace

DescriptionWidget::DescriptionWidget(QWidget* parent) : QWidget(parent), form(new Ui::DescriptionWidget) {
    form->setupUi(this);
    connect(form->descriptionCloseButton, &QPushButton::clicked, this, &DescriptionWidget::closeClicked);
    localize();
}

DescriptionWidget::~DescriptionWidget() {
    delete form;
}

void DescriptionWidget::localize() {
    const QString close = QtUI::translateWithArgs(QStringLiteral("Close"));
    form->descriptionCloseButton->setText(close);
    // The bar's buttons are 70 px wide; a translation wider than that widens
    // both alike, so that it is not cut and the title stays centred.
    QPushButton* button = form->descriptionCloseButton;
    button->ensurePolished();
    const int width = qMax(kButtonWidth, button->fontMetrics().horizontalAdvance(close) + 2 * kButtonPadding);
    button->setFixedWidth(width);
    // Polished first: the style sheet's width would override the one set here.
    form->descriptionHiddenButton->ensurePolished();
    form->descriptionHiddenButton->setFixedWidth(width);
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
        QStringLiteral("QLabel#testPictureLabel { border-image: %1 0 0 0 0 stretch stretch; }")
            .arg(styleUrl(path)));
}

void DescriptionWidget::setPixmap(const QPixmap& pixmap) {
    form->testPictureLabel->setPixmap(pixmap);
}

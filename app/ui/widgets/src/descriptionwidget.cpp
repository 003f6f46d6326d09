#include "descriptionwidget.h"

#include <QEvent>
#include <QScrollArea>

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
    form->descriptionScrollArea->viewport()->installEventFilter(this);
    fitPicture();
}

DescriptionWidget::~DescriptionWidget() {
    delete form;
}

bool DescriptionWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form->descriptionScrollArea->viewport() && event->type() == QEvent::Resize) {
        fitPicture();
    }
    return QWidget::eventFilter(watched, event);
}

// The picture is 360 x 211 where the panel has room for it. A narrower panel
// (beside the test list in a small window) shrinks it to the width the
// scroll area shows, in the same shape; at its full width it would stretch
// the contents past the view, which does not scroll sideways.
void DescriptionWidget::fitPicture() {
    const QSize full(360, 211);
    const QMargins margins = form->descriptionScrollAreaWidgetContents->layout()->contentsMargins() +
                             form->horizontalLayout_3->contentsMargins();
    const int room = form->descriptionScrollArea->viewport()->width() - margins.left() - margins.right();
    const int width = qBound(0, room, full.width());
    form->testPictureLabel->setFixedSize(width, qRound(double(width) * full.height() / full.width()));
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

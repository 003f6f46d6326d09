#include "groupwidget.h"

#include <QMouseEvent>
#include <QPointer>

#include "plaintext.h"
#include "stylesheeturl.h"
#include "ui_groupwidget.h"
#include "uidictionary.h"

GroupWidget::GroupWidget(const QString& titleKey, QWidget* parent)
    : QWidget(parent), form(new Ui::GroupWidget), titleKeyValue(titleKey) {
    form->setupUi(this);
    showPlainText(this);
    // The ratio is read once, so the picture variant stays as chosen here for the row's lifetime.
    pixelRatio = devicePixelRatioF();
    // Matches the initial `checked` of true, so a new row shows the checked picture until
    // setChecked says otherwise.
    form->checkLabel->setStyleSheet(checkStyle(true));
    localize();
}

// form is allocated in the constructor and deleted only here; the widgets setupUi built are
// children of the row and go with it.
GroupWidget::~GroupWidget() {
    delete form;
}

namespace {

// captions shows the onscreen/offscreen captions and their divider; check shows the picture and
// also sets the captions' stretch.
GroupWidget* createGroup(const QString& titleKey, QWidget* parent, bool captions, bool check) {
    auto* row = new GroupWidget(titleKey, parent);
    row->setCaptionsVisible(captions);
    row->setCheckVisible(check);
    return row;
}

}  // namespace

GroupWidget* GroupWidget::createCheckableWithColumns(const QString& titleKey, QWidget* parent) {
    return createGroup(titleKey, parent, true, true);
}

GroupWidget* GroupWidget::createCheckable(const QString& titleKey, QWidget* parent) {
    return createGroup(titleKey, parent, false, true);
}

GroupWidget* GroupWidget::createWithColumns(const QString& titleKey, QWidget* parent) {
    return createGroup(titleKey, parent, true, false);
}

GroupWidget* GroupWidget::createPlain(const QString& titleKey, QWidget* parent) {
    return createGroup(titleKey, parent, false, false);
}

void GroupWidget::localize() {
    form->groupLabel->setText(QtUI::translateWithArgs(titleKeyValue));
    form->onscreenLabel->setText(QtUI::translateWithArgs(QStringLiteral("Onscreen")));
    form->offscreenLabel->setText(QtUI::translateWithArgs(QStringLiteral("Offscreen")));
}

void GroupWidget::setChecked(bool state) {
    checked = state;
    form->checkLabel->setStyleSheet(checkStyle(checked));
}

void GroupWidget::setCaptionsVisible(bool visible) {
    form->onOffscreenWidget->setVisible(visible);
    form->verticalLine0->setVisible(visible);
}

void GroupWidget::setCheckVisible(bool visible) {
    form->checkLabel->setVisible(visible);
    // The captions stand over the rows' columns: check rows give each of
    // their two boxes one part beside the names' four, result rows split
    // half and half.
    form->horizontalLayout_7->setStretch(0, visible ? 2 : 1);
}

// setSelectable(false) and setDisabledLook(true) end in the same state, since both only set the
// row's enabled flag.
void GroupWidget::setSelectable(bool selectable) {
    setEnabled(selectable);
}

void GroupWidget::setDisabledLook(bool disabled) {
    setEnabled(!disabled);
}

// For example, state true at ratio 2 gives "retina_group_checkbox_check.png", handed to
// styleSheetUrl as ":/retina_group_checkbox_check.png".
QString GroupWidget::checkStyle(bool state) const {
    QString picture =
        state ? QStringLiteral("group_checkbox_check.png") : QStringLiteral("group_checkbox_uncheck.png");
    if (pixelRatio > 1.0) {
        picture.prepend(QLatin1String("retina_"));
    }
    return QStringLiteral("QLabel#checkLabel { border-image: url(%1) 0 0 0 0 stretch stretch; }")
        .arg(styleSheetUrl(QStringLiteral(":/") + picture));
}

// Only a left press is remembered; other buttons leave `pressed` as it was.
void GroupWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed = true;
    }
}

void GroupWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no left press on this row before it does nothing.
    if (event->button() != Qt::LeftButton || !pressed) {
        return;
    }
    pressed = false;
    // A receiver of toggled() may delete the row.
    const QPointer<GroupWidget> self(this);
    // isVisibleTo(this) asks only whether the label itself is shown within the row, so it holds
    // even while the row is off screen.
    if (form->checkLabel->isVisibleTo(this)) {
        // The picture and `checked` change before the signal, so receivers reading isChecked see
        // the new state.
        setChecked(!checked);
        emit toggled(checked);
    }
    if (self) {
        emit clicked();
    }
}

#include "barbuttons.h"

#include <QPushButton>

namespace {

const int kButtonWidth = 70;
const int kButtonPadding = 8;

}  // namespace

void fitBarButtons(QPushButton* closeButton, QPushButton* twin) {
    // Polished first: the style sheet's width would override the one set here.
    closeButton->ensurePolished();
    const int width = qMax(
        kButtonWidth, closeButton->fontMetrics().horizontalAdvance(closeButton->text()) + 2 * kButtonPadding);
    // In the buttons' own style sheets, which outrank the page's: a width
    // set in code gives way to the page's 70 px whenever the page is
    // polished again, as when it is put into the main window.
    const QString style = QStringLiteral("min-width: %1px; max-width: %1px;").arg(width);
    for (QPushButton* button : {closeButton, twin}) {
        button->setStyleSheet(style);
        button->setFixedWidth(width);
    }
}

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
    closeButton->setFixedWidth(width);
    twin->ensurePolished();
    twin->setFixedWidth(width);
}

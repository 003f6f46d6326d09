/*
 * Switches one label, or every label already under a widget, to plain text.
 */
#include "plaintext.h"

#include <QLabel>

void showPlainText(QLabel* label) {
    label->setTextFormat(Qt::PlainText);
}

void showPlainText(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        showPlainText(label);
    }
}

/*
 * Prepares the program's resources and English texts for widget tests, and reads a drawn pixel by
 * grabbing the widget into an image.
 */
#include "widgetfixture.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include "uidictionary.h"
#include "uiresources.h"

void useProgramResources() {
    registerUiResources();
    QtUI::Dictionary::instance()->loadDirectory(QStringLiteral(":/localization"));
    QtUI::Dictionary::instance()->setLanguage(QStringLiteral("en_US"));
}

QString pixelColour(QWidget* widget, int x, int y) {
    return QColor(widget->grab().toImage().pixel(x, y)).name();
}

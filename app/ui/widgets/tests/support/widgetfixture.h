#pragma once

#include <QString>

// Registers the program's embedded resources (localization, pictures, style
// sheets) and makes the process-wide dictionary English.
void useProgramResources();

// The colour of one pixel of the widget as drawn now, at ratio 1.
class QWidget;
QString pixelColour(QWidget* widget, int x, int y);

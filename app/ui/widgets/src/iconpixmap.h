#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The icon drawn for a label of the given size on a screen of the given
// device pixel ratio: at ratio 2 a 62 x 62 label gets 124 x 124 pixels when
// the icon has them, instead of an upscaled 62 x 62.
QPixmap iconPixmap(const QIcon& icon, const QSize& size, qreal ratio);

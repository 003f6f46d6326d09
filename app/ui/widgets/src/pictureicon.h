#pragma once

#include <QIcon>
#include <QString>

// The icon of a picture file that outside data names (a device picture of
// the synchronised folder, a test picture): the file is checked before
// anything is decoded, and decoded only at the size it is drawn. A picture
// that is not a regular file of at most 1 MiB, not a PNG or JPEG, or larger
// than 1024 x 1024 pixels by its header gives the null icon, the empty
// picture a missing file shows; so does one that fails to decode.
QIcon pictureIcon(const QString& path);

#pragma once

#include <QString>

// The large form of a test picture: "name.png" becomes "name_full.png".
// Only a ".png" at the very end counts; a path without one is returned as is.
QString fullPicturePath(const QString& path);

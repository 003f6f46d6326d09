#pragma once

#include <QString>

// A picture path as a style-sheet url value: url("path"), with backslashes
// and double quotes escaped, so that a path holding a blank, ")" or ";"
// still names the picture instead of ending the rule.
QString styleUrl(const QString& path);

// The large form of a test picture: "name.png" becomes "name_full.png".
// Only a ".png" at the very end counts; a path without one is returned as is.
QString fullPicturePath(const QString& path);

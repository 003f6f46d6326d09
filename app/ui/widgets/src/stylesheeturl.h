#pragma once

#include <QString>

// A file path as the quoted argument of a style sheet's url(), so that
// spaces, parentheses, quotes and backslashes in it neither end the value
// early nor change the rest of the style sheet.
QString styleSheetUrl(const QString& path);

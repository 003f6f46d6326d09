#pragma once

#include <QString>

class QLabel;

// Where the information table's texts may wrap. Left alone, a label breaks
// a line between any two CJK characters and, where a word does not fit,
// anywhere inside it. The table breaks only where a reader expects it: at
// blanks, and inside names of driver features ("GL_ARB_texture_storage")
// after an "_".

// The text marked to wrap only there: the characters of a CJK word held
// together, a break allowed after each "_" inside a word and, in a piece
// wider than the widest column a word gets, after every character. The
// marks are invisible.
QString wrapOnlyBetweenWords(const QLabel* label, const QString& text);

// The width a word-wrapping label needs to show the text with no piece
// broken that wrapOnlyBetweenWords holds together: its widest word, up to
// 200 pixels (two such columns fit beside each other in the narrowest
// panel), with the label's margins.
int unbrokenWordsWidth(const QLabel* label, const QString& text);

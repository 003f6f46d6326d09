#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Shows a modal box above every other window and tells whether the user
// clicked the accept button. Title, text and button texts may be dictionary
// keys or finished texts. A null rejectText gives a box with one button; an
// empty one still gives two. The box has no parent whatever `parent` is; it
// is centred on `parent`'s window, or on the screen without one.
bool showMessageBox(const QString& title, const QString& text, const QString& acceptText,
                    const QString& rejectText, QWidget* parent, QMessageBox::Icon icon);
bool showMessageBox(const QString& title, const QString& text, const QString& acceptText, QWidget* parent,
                    QMessageBox::Icon icon);

// Asks before an action that cannot be undone: the accept button names the
// action (a key or a text) in a warning colour, the other one cancels.
bool confirmDestructiveAction(const QString& title, const QString& text, const QString& actionText,
                              QWidget* parent);

// The text as rich text: every character escaped, every http or https
// address turned into a link that shows the address.
QString linkifyUrls(const QString& text);

// Sets or clears the stays-on-top hint, keeping the other window flags.
void setStayOnTop(QWidget* widget, bool on);

// Opens a link of a box in the desktop's browser when it is a web address;
// any other scheme (file:, a program's own) is refused. True when opened.
bool openWebLink(const QString& link);

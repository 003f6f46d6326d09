#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Forwards Qt's warnings (at WARN) and critical and fatal messages (at
// ERROR) to the current logger; debug and info messages are dropped, and so
// is every message about a timer that cannot be stopped from another thread.
// Runs on whichever thread emitted the message. A message that comes once the
// X display is lost ends the program (displayloss.h).
void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

#include "qtmessagehandler.h"

#include <QString>

#include "displayloss.h"
#include "format.h"
#include "log.h"

void qtMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt says this of the engines' timers when the worker thread ends a test;
    // harmless, and it would fill the log.
    if (message.contains(QLatin1String("cannot be stopped from another thread"))) {
        return;
    }
    int level;
    switch (type) {
        case QtWarningMsg:
            level = qel::log::eWarn;
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            level = qel::log::eError;
            break;
        default:
            return;
    }
    qel::log::write(level, qel::format("%s") % message.toUtf8().constData());
    endIfDisplayLost();
}

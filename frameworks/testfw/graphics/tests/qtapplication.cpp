/*
 * Builds the single QApplication on first call, keeping argc and argv alive with it.
 */
#include "qtapplication.h"

#include <QApplication>

QApplication& application() {
    static int argc = 1;
    static char name[] = "testfw_graphics_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

/*
 * Registers the testresources bundle with Qt's resource system so its paths resolve.
 */
#include "testresources.h"

#include <QtGlobal>

void initTestResources() {
    Q_INIT_RESOURCE(testresources);
}

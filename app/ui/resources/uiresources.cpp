#include "uiresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
void registerLocalizationResources() {
    Q_INIT_RESOURCE(localization);
}

void registerImageResources() {
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(widgetimages);
}

void registerUiResources() {
    registerLocalizationResources();
    registerImageResources();
}

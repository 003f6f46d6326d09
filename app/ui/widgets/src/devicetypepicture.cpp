/*
 * Maps a configuration's device type string to its picture name by a linear, case-sensitive exact
 * match over a fixed table. For example "CPU-iGPU" gives "config_soc", and an unknown type gives
 * an empty string.
 */
#include "devicetypepicture.h"

QString deviceTypePicture(const QString& type) {
    struct Entry {
        const char* type;
        const char* picture;
    };
    // "GPU" is the graphics configuration itself, the others OpenCL devices.
    static const Entry kPictures[] = {
        {"ACC", "config_acc"},   {"CPU", "config_cpu"},      {"dGPU", "config_dgpu"}, {"iGPU", "config_igpu"},
        {"mGPU", "config_mgpu"}, {"CPU-iGPU", "config_soc"}, {"GPU", "config_gpu"},
    };
    for (const Entry& entry : kPictures) {
        if (type == QLatin1String(entry.type)) {
            return QLatin1String(entry.picture);
        }
    }
    return QString();
}

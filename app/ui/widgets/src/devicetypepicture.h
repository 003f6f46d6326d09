#pragma once

#include <QString>

// The name of the picture that stands for a device configuration's type
// ("CPU", "dGPU", ...), without folder and extension; empty for a type
// without a picture.
QString deviceTypePicture(const QString& type);

#pragma once

#include "enumentry.h"

namespace sysinf {

// The EGL error codes by value, with EGL_SUCCESS listed twice.
extern const EnumEntry eglErrorNames[];
// The same codes in the order the graphics context reports them.
extern const EnumEntry eglContextErrorNames[];

}  // namespace sysinf

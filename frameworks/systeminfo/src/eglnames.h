#pragma once

#include "enumentry.h"

namespace sysinf {

// EGL transparency types.
extern const EnumEntry eglTransparentTypeNames[];
// EGL surface type bits.
extern const EnumEntry eglSurfaceTypeNames[];
// EGL renderable type bits.
extern const EnumEntry eglRenderableTypeNames[];
// EGL config caveats.
extern const EnumEntry eglConfigCaveatNames[];
// EGL colour buffer types.
extern const EnumEntry eglColorBufferTypeNames[];
// EGL config attributes in the order configs are reported.
extern const EnumEntry eglConfigAttributeNames[];
// The EGL error codes by value, with EGL_SUCCESS listed twice.
extern const EnumEntry eglErrorNames[];
// The same codes in the order the graphics context reports them.
extern const EnumEntry eglContextErrorNames[];

}  // namespace sysinf

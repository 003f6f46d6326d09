#pragma once

#include <epoxy/egl.h>

#include <cstdint>
#include <string>

#include "enumentry.h"
#include "systeminfo.h"

namespace sysinf {

// The desktop OpenGL section: the probe below on `info.gl` and `info.hasGl`.
void collectGLInfo(SystemInfo& info);

// The OpenGL ES hook of the collection sequence; Linux reports no OpenGL ES
// section, so it leaves `info` alone.
void collectGLESInfo(SystemInfo& info);

// Opens hidden windows from OpenGL 4.4 down to 1.0 until one gives a
// context, then records that context's texts, extensions and the limits of
// every version up to the one asked for, and sets `present`. Nothing happens
// when `present` is already set or no GL library can be loaded. The loader's
// GL entry points are forgotten afterwards, since they belonged to the
// probe's context.
void probeDesktopGL(GLInfo& gl, bool& present);

// Vendor, version, renderer, parsed version and the sorted extension list of
// the context current on this thread. Extensions are appended.
void collectCurrentGLInfo(GLInfo& gl);

// The OpenGL ES counterpart over EGL pbuffer contexts, from 3.1 down to 2.0.
void probeGLES(const SystemInfo& info, GLInfo& gles, bool& present);

// EGL vendor, version, client APIs, extensions and every config of the
// default display.
void collectEGLInfo(EGLInfo& egl, bool& present);

// The attribute, or -1 when the config does not have it; throws
// std::runtime_error for any other EGL failure.
int getEGLConfigAttrib(EGLDisplay display, EGLConfig config, EGLint attribute);

// The names of the set bits, lowest first, joined by the separator.
std::string bitsToString(const EnumEntry* table, std::uint64_t bits, const std::string& separator);

}  // namespace sysinf

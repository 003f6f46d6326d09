#pragma once

// Every name table: OpenCL, GL / GL ES and EGL.
#include "clnames.h"
#include "eglnames.h"
#include "glnames.h"

#pragma once

#include "enumentry.h"

namespace sysinf {

// GL pixel formats.
extern const EnumEntry glFormatNames[];
// GL pixel types.
extern const EnumEntry glTypeNames[];
// GL and GL ES compressed texture formats; aliases share a value and the first is shown.
extern const EnumEntry glCompressedFormatNames[];
// GL ES shader and program binary formats.
extern const EnumEntry glBinaryFormatNames[];
// GL error codes.
extern const EnumEntry glErrorNames[];

}  // namespace sysinf

#pragma once

#include <string>

namespace sysinf {

// One row of a name table; a table ends with a row whose name is null.
struct EnumEntry {
    const char* name;
    int value;
};

// The name of the first row holding the value, or the value as decimal text
// when no row does. Earlier rows win, so the first of two aliases is shown.
std::string enumToString(const EnumEntry* table, int value);

}  // namespace sysinf

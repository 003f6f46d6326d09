/*
 * Linear lookup in a null-ended EnumEntry table; a null table, or a value like 7 with no row,
 * gives "7".
 */
#include "enumentry.h"

namespace sysinf {

std::string enumToString(const EnumEntry* table, int value) {
    for (const EnumEntry* row = table; row != nullptr && row->name != nullptr; ++row) {
        if (row->value == value) {
            return row->name;
        }
    }
    return std::to_string(value);
}

}  // namespace sysinf

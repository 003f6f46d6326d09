/*
 * Looks up a postfix by index; past the end it returns a reference to one static empty string,
 * which stays valid after the call.
 */
#include "testinfo.h"

const std::string& postfixAt(const std::vector<std::string>& list, size_t index) {
    static const std::string empty;
    return index < list.size() ? list[index] : empty;
}

#pragma once

#include <cstddef>
#include <string>

// The columns a UTF-8 text takes on a terminal, as wcwidth counts them but
// whatever the locale: East Asian wide and fullwidth characters take two,
// combining marks and zero-width characters none, any other character one.
// Bytes that are not well-formed UTF-8 take one each, as the terminal's
// replacement character does.
std::size_t displayWidth(const std::string& text);

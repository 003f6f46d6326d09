#pragma once

#include <cstdint>
#include <string>

namespace qel {

// The values the programs take from their command lines and environment
// variables. Every program reads them here, so that each accepts and refuses
// the same text, and says so in the same words. A refusal returns false
// with `problem` naming `name` (the option, argument or variable as the user
// gave it) and what it takes.

// A whole number from `min` to `max` (min >= 0) in decimal digits alone: no
// blank, no sign, no leading zero, no fraction or exponent.
bool readWholeNumber(const std::string& name, const std::string& text, int64_t min, int64_t max,
                     int64_t& value, std::string& problem);

// A folder: not empty; a relative one is taken from the working directory.
// `folder` receives it absolute, without "." or ".." parts, repeated or
// trailing separators. The folder need not exist.
bool readFolder(const std::string& name, const std::string& text, std::string& folder, std::string& problem);

}  // namespace qel

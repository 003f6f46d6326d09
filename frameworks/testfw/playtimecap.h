#pragma once

#include <cstdint>
#include <string>

namespace tfw {

// The environment variable through which a caller caps the play time of
// every test an engine runs, in milliseconds. Set but empty is no cap.
extern const char* const kPlayTimeCapVariable;

// The longest play time a caller may give a test: a day.
constexpr int64_t kMaxPlayTimeMs = 24LL * 60 * 60 * 1000;

// The cap from kPlayTimeCapVariable: 0 when the variable is unset or
// empty, else a whole number from 1 to kMaxPlayTimeMs (false with the
// problem for anything else), read as the options that set a play time are.
bool readPlayTimeCap(int64_t& capMs, std::string& problem);

}  // namespace tfw

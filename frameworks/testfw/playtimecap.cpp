/*
 * Reads the play-time cap from the environment; unset or empty means no cap.
 */
#include "playtimecap.h"

#include <cstdlib>

#include "optionreader.h"

namespace tfw {

const char* const kPlayTimeCapVariable = "VISTREL_PLAY_MS";

bool readPlayTimeCap(int64_t& capMs, std::string& problem) {
    const char* text = std::getenv(kPlayTimeCapVariable);
    if (text == nullptr || *text == '\0') {
        capMs = 0;
        return true;
    }
    // An explicit 0 is out of range and fails; only absence means no cap.
    return qel::readWholeNumber(kPlayTimeCapVariable, text, 1, kMaxPlayTimeMs, capMs, problem);
}

}  // namespace tfw

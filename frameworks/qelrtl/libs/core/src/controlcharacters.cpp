/*
 * Decodes UTF-8 one character at a time and builds text sanitising on top of that. decodeUtf8
 * accepts a character only if the lead byte is in range, every continuation byte is present and
 * well formed, and the result is neither overlong, a surrogate nor above U+10FFFF. replaceControls
 * relies on decodeUtf8 in Terminal mode but scans plain bytes in Line mode, and
 * countUtf8Characters stops at the first byte it rejects. excerpt sanitises the text first, so it
 * can then count characters by their lead bytes alone.
 */
#include "controlcharacters.h"

namespace qel {

namespace {

// U+FFFD (replacement character) as its three UTF-8 bytes.
const char* const kReplacement = "\xEF\xBF\xBD";
// U+2026 (horizontal ellipsis) as its three UTF-8 bytes.
const char* const kEllipsis = "\xE2\x80\xA6";

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isLineControl(char32_t c) {
    return c < 0x20 && c != '\t';
}

bool isTerminalControl(char32_t c) {
    return isLineControl(c) || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::size_t decodeUtf8(const std::string& text, std::size_t at, char32_t& codePoint) {
    if (at >= text.size()) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    // A character cut off by the end of the text is rejected before any continuation byte is read
    // past the end.
    if (text.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Overlong forms decode below `lowest`: E0 80 80 gives 0, which is under 0x800, so it returns
    // 0. ED A0 80 gives 0xD800, a surrogate, so it also returns 0.
    return codePoint < lowest || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

std::string replaceControls(const std::string& text, Controls controls) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (controls == Controls::Line) {
            // Bytes below 0x20 never occur inside a character of several
            // bytes: the text needs no decoding.
            const auto byte = static_cast<unsigned char>(text[at]);
            isLineControl(byte) ? out += kReplacement : out += text[at];
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0 || isTerminalControl(codePoint)) {
            out += kReplacement;
            // An invalid sequence advances one byte at a time, so each bad byte gets its own
            // U+FFFD: C3 41 gives U+FFFD followed by "A".
            at += length == 0 ? 1 : length;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::size_t countUtf8Characters(const std::string& text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, at, codePoint);
        // The first byte that starts no valid character makes the whole count npos.
        if (length == 0) {
            return std::string::npos;
        }
        at += length;
    }
    return characters;
}

std::string excerpt(const std::string& text, std::size_t maxCharacters) {
    const std::string shown = replaceControls(text, Controls::Terminal);
    // Now well-formed: every byte that does not continue a character starts one.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (isContinuation(static_cast<unsigned char>(shown[at]))) {
            continue;
        }
        // Example with maxCharacters 2 and "abc": at index 2 the count is already 2, so the result
        // is "ab…". With 0, any non-empty text becomes just "…", and empty text is returned as it
        // is.
        if (characters == maxCharacters) {
            return shown.substr(0, at) + kEllipsis;
        }
        ++characters;
    }
    return shown;
}

}  // namespace qel

#pragma once

#include <cstddef>
#include <string>

namespace qel {

// The characters that replaceControls replaces by U+FFFD.
enum class Controls {
    // The C0 controls but tab: what could end a line early, so that text
    // from outside forges a line of a log.
    Line,
    // Also DEL, the C1 controls (U+0080-U+009F), the bidirectional
    // embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) and
    // every byte that is not part of well-formed UTF-8: what could move,
    // recolour or retitle a terminal or reorder what it shows.
    Terminal,
};

// The UTF-8 text with each such character (each byte, where the text is not
// UTF-8) replaced by U+FFFD; the rest is kept as it is.
std::string replaceControls(const std::string& text, Controls controls);

// The length (1 to 4) of the well-formed UTF-8 character at byte `at` of
// `text`, with its code point in `codePoint`; 0 when the bytes there are not
// one (or `at` is past the end).
std::size_t decodeUtf8(const std::string& text, std::size_t at, char32_t& codePoint);

// The number of characters of well-formed UTF-8 text; std::string::npos
// where the text is none (a byte that starts no character, a character cut
// short, an overlong form, a surrogate).
std::size_t countUtf8Characters(const std::string& text);

// The text fit for a terminal (Controls::Terminal), cut after
// `maxCharacters` characters with "…" added when it was longer.
std::string excerpt(const std::string& text, std::size_t maxCharacters);

}  // namespace qel

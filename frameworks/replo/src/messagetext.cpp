/*
 * Makes text fit one message line: control bytes and DEL become "\x" plus two lowercase hex
 * digits, so a newline gives "\x0a", while other bytes pass unchanged; quoted wraps the result in
 * double quotes.
 */
#include "messagetext.h"

namespace replo {
namespace detail {

std::string printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    return "\"" + printable(text) + "\"";
}

}  // namespace detail
}  // namespace replo

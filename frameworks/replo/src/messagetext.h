#pragma once

#include <string>

namespace replo {
namespace detail {

// Text from an index or a server with its control characters escaped
// ("\x0a"), so that it cannot forge lines of a log or a message.
std::string printable(const std::string& text);
// The printable text in double quotes.
std::string quoted(const std::string& text);

}  // namespace detail
}  // namespace replo

#pragma once

#include <cstddef>
#include <string>

#include "error.h"

namespace qel {

// The whole content of a regular file of at most maxBytes. Whatever else the
// path names (a FIFO, a device such as /dev/zero, a directory, a larger file)
// is refused without blocking and without reading it, so that a file from
// outside cannot hang or swamp its reader. The error's message is the reason
// alone ("not a regular file", "larger than 4 MiB", or the system's text with
// the errno as code); the caller names the file. With qel::throwOnError a
// refusal throws std::runtime_error with that text.
//
// With Links::Refuse the path's last name must not be a symbolic link: one
// there is refused unread (ELOOP), however it got there, for a reader that
// must read its own file and never what a link points to.
enum class Links { Follow, Refuse };
std::string readSmallFile(const cstring& path, std::size_t maxBytes, Error& error, Links links = Links::Follow);

// "4 MiB" for a whole number of mebibytes, else the number and "bytes".
std::string byteLimitText(std::size_t bytes);

}  // namespace qel

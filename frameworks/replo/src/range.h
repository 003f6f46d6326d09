#pragma once

#include "indexitem.h"

#include <cstdint>
#include <istream>
#include <vector>

namespace Poco {
class DigestEngine;
}

namespace replo {

class ReploHttp;

namespace detail {

class ProgressTracker;

// A run of consecutive needed entries of the stream file, fetched with one
// range request.
struct Range {
    explicit Range(ReploHttp* owner) : owner(owner) {}

    // Cuts the entries out of input, which starts at begin, and writes each
    // one to its local file. A file is taken only once its size and MD5 are
    // right, so a failure never leaves wrong data in place of a local file.
    void write(std::istream& input, Poco::DigestEngine& md5, ProgressTracker& progress);

    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::vector<IndexItem> items;
    ReploHttp* owner;
};

}  // namespace detail
}  // namespace replo

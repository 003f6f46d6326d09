#pragma once

#include <cstddef>

namespace qel {

class JsonValue;

namespace detail {

// Reads the zero-terminated text of `length` bytes straight into a value,
// accepting exactly the documents that the tokenizer accepts (with block
// comments and at most maxDepth open containers) and building the same
// value the tokenizer's events would. Returns false, leaving `out` alone,
// for any text the tokenizer rejects; the reader then asks the tokenizer
// where the text went wrong. Memory exhaustion throws std::bad_alloc.
bool readJsonFast(const char* text, size_t length, int maxDepth, JsonValue& out);

}  // namespace detail
}  // namespace qel

#pragma once

#include <memory>

namespace qel {

class Error;
class JsonValue;
union JsonTokenValue;

// Reads JSON text (with block comments; an object or an array at the top)
// into a JsonValue. Failures name the line and byte of the offending byte
// ("JSON parser error at line %s byte %s") or the end of the text. Nesting
// deeper than maxDepth containers is refused the same way, so that text from
// outside cannot exhaust the stack or memory through depth.
class JsonDeserializator {
public:
    static const int maxDepth = 4096;

    JsonDeserializator();
    ~JsonDeserializator();
    JsonDeserializator(const JsonDeserializator&) = delete;
    JsonDeserializator& operator=(const JsonDeserializator&) = delete;

    // On success `target` holds the document (null for a text of only white
    // space and comments); on failure it is left unchanged.
    void deserialize(const char* text, JsonValue& target, Error& error);
    // The file is read as UTF-8 text (a byte order mark selects its own
    // encoding) with its lines joined by single spaces.
    void deserializeFromFile(const char* path, JsonValue& target, Error& error);
    void parse(const char* text, JsonValue& target, Error& error);

    // The tokenizer's event handler; `context` is the deserializator's
    // context. Returns 0 to refuse an event that cannot be placed.
    static int jsonParserCallback(void* context, int event, const JsonTokenValue* value);

private:
    struct Context;
    std::unique_ptr<Context> d;
};

}  // namespace qel

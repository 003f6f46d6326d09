#pragma once

#include <memory>
#include <string>

namespace qel {

class Error;
class JsonValue;

// Turns a JsonValue into JSON text, compact (no white space at all) or
// indented: one space per level, arrays of plain values on one line wrapped
// past 80 characters, and a container that is a member value starting on
// the line below its key. Non-finite numbers, which JSON cannot express, are
// written as null.
class JsonSerializator {
public:
    JsonSerializator();
    ~JsonSerializator();
    JsonSerializator(const JsonSerializator&) = delete;
    JsonSerializator& operator=(const JsonSerializator&) = delete;

    void setCompact(bool compact);
    // Replaces `out` by the text; the indented form ends with a line feed.
    void serialize(const JsonValue& value, std::string& out);
    // Writes the same text into the file at `path`, replacing it.
    void serializeToFile(const JsonValue& value, const char* path, Error& error);

private:
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace qel

// Reads any bytes as JSON; whatever is read must be written and read back to
// the same value, in both written forms, without a crash, leak or hang.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "error.h"
#include "json/jsonfastreader.h"
#include "json/jsonreader.h"
#include "json/jsontokenizer.h"
#include "json/jsonvalue.h"
#include "jsoneventbuilder.h"

namespace {

using qeltest::EventBuilder;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// Equal, except that a number JSON cannot express was written as null.
bool sameAfterWriting(const qel::JsonValue& read, const qel::JsonValue& back) {
    if (read.isNumber() && !std::isfinite(read.number())) {
        return back.isNull();
    }
    if (read.isArray()) {
        if (!back.isArray() || back.size() != read.size()) {
            return false;
        }
        for (size_t i = 0; i < read.size(); ++i) {
            if (!sameAfterWriting(read[i], back[i])) {
                return false;
            }
        }
        return true;
    }
    if (read.isObject()) {
        if (!back.isObject() || back.size() != read.size()) {
            return false;
        }
        qel::JsonValue::ConstObjectIterator a = read.beginObject();
        qel::JsonValue::ConstObjectIterator b = back.beginObject();
        for (; a != read.endObject(); ++a, ++b) {
            if (a->first != b->first || !sameAfterWriting(a->second, b->second)) {
                return false;
            }
        }
        return true;
    }
    return read == back;
}

// The reader reads documents directly; it must accept exactly what its
// tokenizer accepts and build what the tokenizer's events describe.
void checkDirectRead(const std::string& text) {
    EventBuilder builder;
    qel::JsonTokenizerConfig config;
    qel::initJsonTokenizerConfig(&config);
    config.depth = qel::JsonDeserializator::maxDepth;
    config.allowComments = 1;
    config.handler = &EventBuilder::handle;
    config.handlerContext = &builder;
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&config);
    bool accepted = qel::jsonTokenizerFeedText(t, text.data(), text.size()) == text.size() &&
                    qel::jsonTokenizerFinish(t) == 1;
    qel::destroyJsonTokenizer(t);
    qel::JsonValue direct;
    bool read =
        qel::detail::readJsonFast(text.c_str(), text.size(), qel::JsonDeserializator::maxDepth, direct);
    if (read != accepted) {
        fail(read ? "read directly, refused by the tokenizer" : "refused directly, read by the tokenizer",
             text);
    }
    if (read && (!(direct == builder.root) || direct.toString(true) != builder.root.toString(true))) {
        fail("direct read and tokenizer events differ", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a zero-terminated text: a zero byte ends it.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::strlen(text.c_str()));
    checkDirectRead(text);

    qel::JsonValue read;
    qel::Error error;
    read.parse(text.c_str(), error);
    if (error.isSet()) {
        return 0;
    }
    if (!read.isArray() && !read.isObject()) {
        // Only a text of white space and comments reads as null, and the
        // null written for it is no document the reader takes.
        if (!read.isNull()) {
            fail("a scalar at the top was read", text);
        }
        return 0;
    }
    for (bool compact : {false, true}) {
        std::string written = read.toString(compact);
        qel::JsonValue back;
        back.parse(written.c_str(), error);
        if (error.isSet()) {
            fail(error.message().c_str(), written);
        }
        if (!sameAfterWriting(read, back)) {
            fail("value changed through its text", written);
        }
        if (back.toString(compact) != written) {
            fail("text changed when written again", written);
        }
    }
    return 0;
}

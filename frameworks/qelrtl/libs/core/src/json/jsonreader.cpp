/*
 * Turns JSON text into a JsonValue. parse first tries readJsonFast; only when that rejects the
 * text does it run the event tokenizer over it, which can report the line and byte where the text
 * went wrong. During that run, jsonParserCallback builds the value in a Context: values and keys
 * of open containers sit on stacks, with a Frame marking where each container's share begins.
 * Closing a container collapses its share into one array or object, placed in its parent or the
 * root. deserialize and deserializeFromFile wrap parse; when `error` is throwOnError they rethrow,
 * otherwise they store the exception text in `error`.
 */
#include "json/jsonreader.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "format.h"
#include "json/jsondata.h"
#include "json/jsonfastreader.h"
#include "json/jsontokenizer.h"
#include "json/jsonvalue.h"
#include "require.h"
#include "stream/filestreambuf.h"
#include "stream/textstream.h"

namespace qel {

using detail::JsonValueAccess;

namespace {

size_t textLength(const JsonTokenValue* value) {
    const void* zero = std::memchr(value->str.text, 0, value->str.length);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - value->str.text) : value->str.length;
}

}  // namespace

// Build state for one tokenizer run; parse resets it before and after, so leftovers of a failed
// run never reach the next.
struct JsonDeserializator::Context {
    struct Frame {
        size_t valueStart;
        size_t keyStart;
        bool object;
    };

    JsonValue root;
    detail::JsonValueStack values;
    // Keys of the open objects' members; strings are reused across objects.
    std::vector<std::string> keys;
    // Only the first keyCount entries of keys are live; later strings stay allocated for reuse.
    size_t keyCount = 0;
    std::vector<Frame> frames;

    void reset() {
        root.setNull();
        values.truncate(0);
        keyCount = 0;
        frames.clear();
    }

    // Where the next value goes: the root, or the innermost container, which
    // for an object must have a key waiting.
    JsonValue* place() {
        if (frames.empty()) {
            // A second top-level value is refused by returning nullptr once root holds something
            // not null.
            return root.isNull() ? &root : nullptr;
        }
        const Frame& f = frames.back();
        // An object member needs exactly one more key than values, e.g. keys 3 and values 2 since
        // its frame began.
        if (f.object && keyCount - f.keyStart != values.size() - f.valueStart + 1) {
            return nullptr;
        }
        return &values.push();
    }
};

JsonDeserializator::JsonDeserializator() : d(new Context) {}

JsonDeserializator::~JsonDeserializator() = default;

// Returns 1 to let the tokenizer go on and 0 to make it reject the current byte.
int JsonDeserializator::jsonParserCallback(void* context, int event, const JsonTokenValue* value) {
    Context& c = *static_cast<Context*>(context);
    switch (event) {
        case eArrayBegin:
        case eObjectBegin:
            // The frame records the stack sizes now, so the container's own values and keys are
            // those pushed after it.
            c.frames.push_back(Context::Frame{c.values.size(), c.keyCount, event == eObjectBegin});
            return 1;
        case eArrayEnd: {
            if (c.frames.empty() || c.frames.back().object) {
                return 0;
            }
            size_t start = c.frames.back().valueStart;
            size_t n = c.values.size() - start;
            bool flat;
            detail::JsonArrayData* a = JsonValueAccess::buildArray(c.values.at(start), n, nullptr, flat);
            c.values.forget(start);
            c.frames.pop_back();
            // The frame is popped before place() so the finished array goes to its parent or the
            // root, not into itself.
            JsonValue* target = c.place();
            if (!target) {
                // With no place for it, the built array is released here, or it would leak.
                detail::JsonArrayData::release(a);
                return 0;
            }
            JsonValueAccess::setArray(*target, a, flat);
            return 1;
        }
        case eObjectEnd: {
            if (c.frames.empty() || !c.frames.back().object) {
                return 0;
            }
            const Context::Frame f = c.frames.back();
            size_t n = c.values.size() - f.valueStart;
            // An object ending with a key but no value has more keys than values and is rejected.
            if (c.keyCount - f.keyStart != n) {
                return 0;
            }
            // The refs point into the strings in keys, so the object must be built before keyCount
            // drops and those strings get reused.
            std::vector<detail::JsonKeyRef> keys(n);
            for (size_t i = 0; i < n; ++i) {
                keys[i] = detail::JsonKeyRef{c.keys[f.keyStart + i].data(), c.keys[f.keyStart + i].size()};
            }
            bool flat;
            detail::JsonObjectData* o =
                JsonValueAccess::buildObject(keys.data(), c.values.at(f.valueStart), n, nullptr, flat);
            c.values.truncate(f.valueStart);
            c.keyCount = f.keyStart;
            c.frames.pop_back();
            JsonValue* target = c.place();
            if (!target) {
                detail::JsonObjectData::release(o);
                return 0;
            }
            JsonValueAccess::setObject(*target, o, flat);
            return 1;
        }
        case eKey: {
            // A key is accepted only inside an object and only when no earlier key still waits for
            // its value.
            if (c.frames.empty() || !c.frames.back().object ||
                c.keyCount - c.frames.back().keyStart != c.values.size() - c.frames.back().valueStart) {
                return 0;
            }
            if (c.keyCount == c.keys.size()) {
                c.keys.emplace_back();
            }
            // assign reuses the slot's existing capacity.
            c.keys[c.keyCount].assign(value->str.text, textLength(value));
            ++c.keyCount;
            return 1;
        }
        case eInteger:
        case eFloat:
        case eNull:
        case eTrue:
        case eFalse:
        case eString: {
            JsonValue* target = c.place();
            if (!target) {
                return 0;
            }
            if (event == eString) {
                JsonValueAccess::setString(*target, value->str.text, textLength(value));
            } else if (event == eInteger || event == eFloat) {
                JsonValueAccess::setNumber(*target, value->number);
            } else if (event != eNull) {
                JsonValueAccess::setBoolean(*target, event == eTrue);
            }
            return 1;
        }
        default:
            QEL_REQUIRE(false);
            return 0;
    }
}

void JsonDeserializator::deserialize(const char* text, JsonValue& target, Error& error) {
    error.clear();
    try {
        parse(text, target, error);
    } catch (const std::exception& e) {
        // throwOnError is identified by address, so only that object makes errors propagate as
        // exceptions.
        if (&error == &throwOnError) {
            throw;
        }
        error.set((qel::format("JsonDeserializator exception: %s") % e.what()).str());
    } catch (...) {
        if (&error == &throwOnError) {
            throw;
        }
        error.set("JsonDeserializator unknown exception: %s");
    }
}

// Requires a zero-terminated text; `length` comes from strlen, so content after an embedded zero
// is never read.
void JsonDeserializator::parse(const char* text, JsonValue& target, Error& error) {
    error.clear();
    QEL_REQUIRE(text != NULL);

    size_t length = std::strlen(text);
    try {
        // Documents are read directly; only a text that fails goes through
        // the tokenizer, byte by byte, to say where it went wrong.
        JsonValue document;
        // On success the fast reader has built the whole document, so the tokenizer is skipped
        // entirely.
        if (detail::readJsonFast(text, length, maxDepth, document)) {
            target.swap(document);
            return;
        }
    } catch (const std::exception& e) {
        if (&error == &throwOnError) {
            throw;
        }
        error.set((qel::format("Exception caught during JSON parsing: %s") % e.what()).str());
        return;
    }

    JsonTokenizerConfig config;
    initJsonTokenizerConfig(&config);
    config.depth = maxDepth;
    config.allowComments = 1;
    config.numbersAsText = 0;
    config.handler = &JsonDeserializator::jsonParserCallback;
    config.handlerContext = d.get();
    d->reset();
    // Destroys the tokenizer on every exit below, including the throws.
    struct TokenizerHolder {
        JsonTokenizer* t;
        ~TokenizerHolder() { destroyJsonTokenizer(t); }
    } tokenizer{createJsonTokenizer(&config)};
    // A null tokenizer is taken to mean allocation failed.
    if (!tokenizer.t) {
        throw std::bad_alloc();
    }

    size_t rejected;
    try {
        rejected = jsonTokenizerFeedText(tokenizer.t, text, length);
    } catch (const std::exception& e) {
        d->reset();
        if (&error == &throwOnError) {
            throw;
        }
        error.set((qel::format("Exception caught during JSON parsing: %s") % e.what()).str());
        return;
    } catch (...) {
        d->reset();
        if (&error == &throwOnError) {
            throw;
        }
        error.set("Unknown exception caught during JSON parsing");
        return;
    }

    std::string message;
    if (rejected < length) {
        // Lines are counted as the bytes are walked: a line feed at the very
        // start does not count, and a carriage return before a line feed is
        // not a byte of its own.
        size_t line = 1;
        size_t lineBreak = 0;
        for (size_t i = 1; i <= rejected; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineBreak = i;
            }
        }
        size_t byte = line == 1 ? rejected + 1 : rejected - lineBreak + 1;
        message = (qel::format("JSON parser error at line %s byte %s") % line % byte).str();
    } else if (!jsonTokenizerFinish(tokenizer.t)) {
        message = "JSON parser error at end of string";
    } else {
        // Only a successful run hands root to the target; every failure leaves the target
        // untouched.
        target.swap(d->root);
        d->reset();
        return;
    }
    d->reset();
    if (&error == &throwOnError) {
        throw std::runtime_error(message);
    }
    error.set(message);
}

void JsonDeserializator::deserializeFromFile(const char* path, JsonValue& target, Error& error) {
    error.clear();
    try {
        FileStreamBuf file(path, "rb", error);
        if (!error.isSet()) {
            TextInputStream in(&file, TextInputStream::eUtf8);
            std::string text;
            // The file is decoded as UTF-8 into one string, which then goes through the same path
            // as any in-memory text.
            in.readAll(text, " ");
            parse(text.c_str(), target, error);
        }
    } catch (const std::exception& e) {
        if (&error == &throwOnError) {
            throw;
        }
        error.set((qel::format("JsonDeserializator::deserializeFromFile exception (filename: %s): %s") %
                   path % e.what())
                      .str());
    } catch (...) {
        if (&error == &throwOnError) {
            throw;
        }
        error.set(
            (qel::format("JsonDeserializator::deserializeFromFile unknown exception (filename: %s)") % path)
                .str());
    }
}

}  // namespace qel

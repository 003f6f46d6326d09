#pragma once

#include <cstddef>

namespace qel {

// A push tokenizer for JSON with block comments: fed byte by byte, it checks
// the bytes with a table-driven state machine and reports containers, keys
// and scalars to a handler. The document must be an object or an array.

enum JsonTokenEvent {
    eNone = 0,
    eArrayBegin = 1,
    eArrayEnd = 2,
    eObjectBegin = 3,
    eObjectEnd = 4,
    eInteger = 5,
    eFloat = 6,
    eNull = 7,
    eTrue = 8,
    eFalse = 9,
    eString = 10,
    eKey = 11
};

enum JsonTokenizerMode { eModeArray = 1, eModeDone = 2, eModeKey = 3, eModeObject = 4 };

enum JsonTokenError {
    eNoError = 0,
    eInvalidCharacter = 1,
    eInvalidKeyword = 2,
    eInvalidEscapeSequence = 3,
    eInvalidUnicodeSequence = 4,
    eInvalidNumber = 5,
    eNestingTooDeep = 6,
    eUnbalancedCollection = 7,
    eKeyExpected = 8,
    eColonExpected = 9,
    eOutOfMemory = 10
};

// Number events carry `number` (or `str` with numbersAsText); string and key
// events carry `str`, decoded and zero-terminated (a \u0000 escape puts a zero
// byte inside). The text lives only during the handler call.
union JsonTokenValue {
    double number;
    struct {
        const char* text;
        size_t length;
    } str;
};

// Returns 0 to stop: the byte being fed is then rejected.
typedef int (*JsonTokenHandler)(void* context, int event, const JsonTokenValue* value);

struct JsonTokenizerConfig {
    JsonTokenHandler handler;
    void* handlerContext;
    // Maximum number of open containers; 0 counts as 1, negative: no limit.
    int depth;
    int allowComments;
    int numbersAsText;
    // Used for every allocation when both are given.
    void* (*allocate)(size_t size);
    void (*release)(void* p);
};

struct JsonTokenizer;

// Defaults: no handler, depth 127, no comments, numbers as double, malloc/free.
void initJsonTokenizerConfig(JsonTokenizerConfig* config);
// Null when memory runs out; a null config means the defaults.
JsonTokenizer* createJsonTokenizer(const JsonTokenizerConfig* config);
void destroyJsonTokenizer(JsonTokenizer* tokenizer);
// 1 when the byte (0 to 255) is accepted, 0 when rejected; a rejected
// tokenizer rejects everything until it is reset.
int jsonTokenizerFeed(JsonTokenizer* tokenizer, int byte);
// Feeds `length` bytes as jsonTokenizerFeed would, except that a carriage
// return directly followed by a line feed is skipped. Returns the offset of
// the rejected byte, or `length` when every byte was accepted.
size_t jsonTokenizerFeedText(JsonTokenizer* tokenizer, const char* text, size_t length);
// 1 when a complete document (or nothing but white space and comments) was
// fed; afterwards the tokenizer accepts nothing until it is reset.
int jsonTokenizerFinish(JsonTokenizer* tokenizer);
int jsonTokenizerReset(JsonTokenizer* tokenizer);
int jsonTokenizerLastError(const JsonTokenizer* tokenizer);
// 1 when every byte is a space, tab, line feed or carriage return (the empty
// text too); 0 for null or any other byte.
int isJsonWhiteSpaceText(const char* text);

}  // namespace qel

/*
 * Turns JSON bytes, fed one at a time, into a stream of events for a handler: object and array
 * begins and ends, keys, strings, numbers, true, false and null. A compile-time table maps each
 * byte to a character class, and each state and class to a next state, a rejection or an action.
 * Actions build the current token, emit the pending value and track nesting on a mode stack whose
 * bottom entry marks the top level. Numbers and keywords are reported only when the next delimiter
 * arrives, strings at their closing quote. Calls go createJsonTokenizer, feeds,
 * jsonTokenizerFinish, destroyJsonTokenizer; a rejection leaves the tokenizer dead until
 * jsonTokenizerReset, and jsonTokenizerLastError tells why.
 */
#include "json/jsontokenizer.h"

#include <cstdlib>
#include <cstring>

#include "json/jsonnumber.h"

namespace qel {

namespace {

// Character classes.
enum {
    C_SPACE,
    C_WHITE,
    C_LCURB,
    C_RCURB,
    C_LSQRB,
    C_RSQRB,
    C_COLON,
    C_COMMA,
    C_QUOTE,
    C_BACKS,
    C_SLASH,
    C_PLUS,
    C_MINUS,
    C_POINT,
    C_STAR,
    C_ZERO,
    C_DIGIT,
    C_LOW_A,
    C_LOW_B,
    C_LOW_C,
    C_LOW_D,
    C_LOW_E,
    C_LOW_F,
    C_LOW_L,
    C_LOW_N,
    C_LOW_R,
    C_LOW_S,
    C_LOW_T,
    C_LOW_U,
    C_ABCDF,
    C_E,
    C_ETC,
    // Number of classes, and so the number of columns in each row of the state table.
    kClassCount,
    // Control bytes below 0x20 other than tab, line feed and carriage return; it lies past
    // kClassCount, so feedByte rejects it before the table is indexed.
    C_INVALID = 0xFF
};

// States, numbered as the state table lists them.
enum {
    // Each state is a row of the state table; the values must stay below kStateCount and fit a
    // signed char next to the negative action codes.
    S_START,
    S_AFTER_VALUE,
    S_OBJECT_OPEN,
    S_KEY_EXPECTED,
    S_COLON_EXPECTED,
    S_VALUE_EXPECTED,
    S_ARRAY_OPEN,
    S_STRING,
    S_ESCAPE,
    S_HEX1,
    S_HEX2,
    S_HEX3,
    S_HEX4,
    S_MINUS,
    S_ZERO,
    S_INTEGER,
    S_FRACTION,
    S_EXPONENT_MARK,
    S_EXPONENT_SIGN,
    S_EXPONENT_DIGITS,
    S_T,
    S_TR,
    S_TRU,
    S_F,
    S_FA,
    S_FAL,
    S_FALS,
    S_N,
    S_NU,
    S_NUL,
    S_COMMENT_SLASH,
    S_COMMENT,
    S_COMMENT_STAR,
    S_POINT,
    S_SURROGATE_BACKSLASH,
    S_SURROGATE_U,
    kStateCount,
    // Set after any rejection or a finish; feedByte returns 0 at once in this state.
    S_DEAD = -1
};

// Table entries below zero: -1 rejects, the others name an action.
enum {
    // REJECT makes feedByte report the error stateError picks for the current state; every other
    // negative entry is carried out by doAction.
    REJECT = -1,
    A_OBJECT_BEGIN = -2,
    A_ARRAY_BEGIN = -3,
    A_EMPTY_OBJECT_END = -4,
    A_OBJECT_END = -5,
    A_ARRAY_END = -6,
    A_COMMA = -7,
    A_COLON = -8,
    A_STRING_BEGIN = -9,
    A_STRING_END = -10,
    A_ESCAPE_BEGIN = -11,
    A_HEX_END = -12,
    A_MINUS_BEGIN = -13,
    A_ZERO_BEGIN = -14,
    A_DIGIT_BEGIN = -15,
    A_DECIMAL_POINT = -16,
    A_EXPONENT = -17,
    A_TRUE_BEGIN = -18,
    A_FALSE_BEGIN = -19,
    A_NULL_BEGIN = -20,
    A_COMMENT_BEGIN = -21,
    A_COMMENT_END = -22
};

// charClass maps a byte to its class, next holds per state and class either a state (zero or more)
// or an action (below zero), and stateError gives the error reported when a state rejects a byte.
struct Tables {
    unsigned char charClass[256];
    signed char next[kStateCount][kClassCount];
    unsigned char stateError[kStateCount];
};

// Every entry starts as REJECT with eInvalidCharacter, so only the transitions set below are
// accepted.
constexpr Tables makeTables() {
    Tables t{};
    // Bytes 0x80 and above stay C_ETC, so UTF-8 sequences pass through strings and comments
    // unchanged.
    for (int b = 0; b < 256; ++b) {
        t.charClass[b] = C_ETC;
    }
    for (int b = 0; b < 0x20; ++b) {
        t.charClass[b] = C_INVALID;
    }
    t.charClass[static_cast<unsigned char>(' ')] = C_SPACE;
    t.charClass[static_cast<unsigned char>('\t')] = C_WHITE;
    t.charClass[static_cast<unsigned char>('\n')] = C_WHITE;
    t.charClass[static_cast<unsigned char>('\r')] = C_WHITE;
    t.charClass[static_cast<unsigned char>('{')] = C_LCURB;
    t.charClass[static_cast<unsigned char>('}')] = C_RCURB;
    t.charClass[static_cast<unsigned char>('[')] = C_LSQRB;
    t.charClass[static_cast<unsigned char>(']')] = C_RSQRB;
    t.charClass[static_cast<unsigned char>(':')] = C_COLON;
    t.charClass[static_cast<unsigned char>(',')] = C_COMMA;
    t.charClass[static_cast<unsigned char>('"')] = C_QUOTE;
    t.charClass[static_cast<unsigned char>('\\')] = C_BACKS;
    t.charClass[static_cast<unsigned char>('/')] = C_SLASH;
    t.charClass[static_cast<unsigned char>('+')] = C_PLUS;
    t.charClass[static_cast<unsigned char>('-')] = C_MINUS;
    t.charClass[static_cast<unsigned char>('.')] = C_POINT;
    t.charClass[static_cast<unsigned char>('*')] = C_STAR;
    t.charClass[static_cast<unsigned char>('0')] = C_ZERO;
    for (int b = '1'; b <= '9'; ++b) {
        t.charClass[b] = C_DIGIT;
    }
    t.charClass[static_cast<unsigned char>('a')] = C_LOW_A;
    t.charClass[static_cast<unsigned char>('b')] = C_LOW_B;
    t.charClass[static_cast<unsigned char>('c')] = C_LOW_C;
    t.charClass[static_cast<unsigned char>('d')] = C_LOW_D;
    t.charClass[static_cast<unsigned char>('e')] = C_LOW_E;
    t.charClass[static_cast<unsigned char>('f')] = C_LOW_F;
    t.charClass[static_cast<unsigned char>('l')] = C_LOW_L;
    t.charClass[static_cast<unsigned char>('n')] = C_LOW_N;
    t.charClass[static_cast<unsigned char>('r')] = C_LOW_R;
    t.charClass[static_cast<unsigned char>('s')] = C_LOW_S;
    t.charClass[static_cast<unsigned char>('t')] = C_LOW_T;
    t.charClass[static_cast<unsigned char>('u')] = C_LOW_U;
    // Upper-case E gets its own class because it also marks an exponent; the other upper-case hex
    // letters share one.
    t.charClass[static_cast<unsigned char>('A')] = C_ABCDF;
    t.charClass[static_cast<unsigned char>('B')] = C_ABCDF;
    t.charClass[static_cast<unsigned char>('C')] = C_ABCDF;
    t.charClass[static_cast<unsigned char>('D')] = C_ABCDF;
    t.charClass[static_cast<unsigned char>('F')] = C_ABCDF;
    t.charClass[static_cast<unsigned char>('E')] = C_E;

    for (int s = 0; s < kStateCount; ++s) {
        for (int c = 0; c < kClassCount; ++c) {
            t.next[s][c] = REJECT;
        }
        t.stateError[s] = eInvalidCharacter;
    }
    const int hexClasses[] = {C_ZERO,  C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C,
                              C_LOW_D, C_LOW_E, C_LOW_F, C_ABCDF, C_E};
    // Tab and the line ends use C_WHITE, which strings reject, while the space uses C_SPACE.
    auto blanks = [&t](int s, int next) {
        t.next[s][C_SPACE] = static_cast<signed char>(next);
        t.next[s][C_WHITE] = static_cast<signed char>(next);
    };
    // Entries where a value may begin: a bracket, a quote, a minus or digit, the first letter of a
    // keyword, or a comment slash.
    auto valueStarts = [&t](int s) {
        t.next[s][C_LCURB] = A_OBJECT_BEGIN;
        t.next[s][C_LSQRB] = A_ARRAY_BEGIN;
        t.next[s][C_QUOTE] = A_STRING_BEGIN;
        t.next[s][C_SLASH] = A_COMMENT_BEGIN;
        t.next[s][C_MINUS] = A_MINUS_BEGIN;
        t.next[s][C_ZERO] = A_ZERO_BEGIN;
        t.next[s][C_DIGIT] = A_DIGIT_BEGIN;
        t.next[s][C_LOW_F] = A_FALSE_BEGIN;
        t.next[s][C_LOW_N] = A_NULL_BEGIN;
        t.next[s][C_LOW_T] = A_TRUE_BEGIN;
    };
    // A value that may end here.
    auto valueEnds = [&t, &blanks](int s, bool comment) {
        // Blanks after a number leave it pending; the value is emitted at the next comma or
        // closing bracket, not at the blank.
        blanks(s, S_AFTER_VALUE);
        t.next[s][C_RCURB] = A_OBJECT_END;
        t.next[s][C_RSQRB] = A_ARRAY_END;
        t.next[s][C_COMMA] = A_COMMA;
        if (comment) {
            t.next[s][C_SLASH] = A_COMMENT_BEGIN;
        }
    };

    // At the top only an object, an array or a comment may start, so a bare scalar is rejected.
    blanks(S_START, S_START);
    t.next[S_START][C_LCURB] = A_OBJECT_BEGIN;
    t.next[S_START][C_LSQRB] = A_ARRAY_BEGIN;
    t.next[S_START][C_SLASH] = A_COMMENT_BEGIN;

    valueEnds(S_AFTER_VALUE, true);

    blanks(S_OBJECT_OPEN, S_OBJECT_OPEN);
    // A closing brace right after the opening one takes its own action, since the mode is still
    // eModeKey then.
    t.next[S_OBJECT_OPEN][C_RCURB] = A_EMPTY_OBJECT_END;
    t.next[S_OBJECT_OPEN][C_QUOTE] = A_STRING_BEGIN;
    t.next[S_OBJECT_OPEN][C_SLASH] = A_COMMENT_BEGIN;

    // Reached after a comma in an object; a closing brace is not accepted here, so a trailing
    // comma gives eKeyExpected.
    blanks(S_KEY_EXPECTED, S_KEY_EXPECTED);
    t.next[S_KEY_EXPECTED][C_QUOTE] = A_STRING_BEGIN;
    t.next[S_KEY_EXPECTED][C_SLASH] = A_COMMENT_BEGIN;

    blanks(S_COLON_EXPECTED, S_COLON_EXPECTED);
    t.next[S_COLON_EXPECTED][C_COLON] = A_COLON;
    t.next[S_COLON_EXPECTED][C_SLASH] = A_COMMENT_BEGIN;

    // After a colon or an array comma a closing bracket is not accepted, so `[1,]` is rejected.
    blanks(S_VALUE_EXPECTED, S_VALUE_EXPECTED);
    valueStarts(S_VALUE_EXPECTED);

    blanks(S_ARRAY_OPEN, S_ARRAY_OPEN);
    valueStarts(S_ARRAY_OPEN);
    t.next[S_ARRAY_OPEN][C_RSQRB] = A_ARRAY_END;

    // Inside a string every class is kept except tab and the line ends, which must be escaped; a
    // quote ends the string and a backslash starts an escape.
    for (int c = 0; c < kClassCount; ++c) {
        t.next[S_STRING][c] = S_STRING;
    }
    t.next[S_STRING][C_WHITE] = REJECT;
    t.next[S_STRING][C_QUOTE] = A_STRING_END;
    t.next[S_STRING][C_BACKS] = A_ESCAPE_BEGIN;

    // The byte after a backslash; feedByte turns it into the character it stands for, and `u`
    // starts four hex digits.
    const int escapes[] = {C_QUOTE, C_BACKS, C_SLASH, C_LOW_B, C_LOW_F, C_LOW_N, C_LOW_R, C_LOW_T};
    for (int c : escapes) {
        t.next[S_ESCAPE][c] = S_STRING;
    }
    t.next[S_ESCAPE][C_LOW_U] = S_HEX1;

    // Four hex digits in either case; the fourth one triggers hexEnd.
    for (int c : hexClasses) {
        t.next[S_HEX1][c] = S_HEX2;
        t.next[S_HEX2][c] = S_HEX3;
        t.next[S_HEX3][c] = S_HEX4;
        t.next[S_HEX4][c] = A_HEX_END;
    }

    // A minus must be followed by a digit; after a leading zero only a point or the value's end
    // may come, so `01` is rejected.
    t.next[S_MINUS][C_ZERO] = S_ZERO;
    t.next[S_MINUS][C_DIGIT] = S_INTEGER;

    valueEnds(S_ZERO, true);
    t.next[S_ZERO][C_POINT] = A_DECIMAL_POINT;

    valueEnds(S_INTEGER, true);
    t.next[S_INTEGER][C_POINT] = A_DECIMAL_POINT;
    t.next[S_INTEGER][C_ZERO] = S_INTEGER;
    t.next[S_INTEGER][C_DIGIT] = S_INTEGER;
    // An exponent after integer digits turns the kind into a float through A_EXPONENT; after a
    // fraction the kind is already eFloat, so a plain state change suffices.
    t.next[S_INTEGER][C_LOW_E] = A_EXPONENT;
    t.next[S_INTEGER][C_E] = A_EXPONENT;

    valueEnds(S_FRACTION, true);
    t.next[S_FRACTION][C_ZERO] = S_FRACTION;
    t.next[S_FRACTION][C_DIGIT] = S_FRACTION;
    t.next[S_FRACTION][C_LOW_E] = S_EXPONENT_MARK;
    t.next[S_FRACTION][C_E] = S_EXPONENT_MARK;

    t.next[S_EXPONENT_MARK][C_PLUS] = S_EXPONENT_SIGN;
    t.next[S_EXPONENT_MARK][C_MINUS] = S_EXPONENT_SIGN;
    t.next[S_EXPONENT_MARK][C_ZERO] = S_EXPONENT_DIGITS;
    t.next[S_EXPONENT_MARK][C_DIGIT] = S_EXPONENT_DIGITS;

    t.next[S_EXPONENT_SIGN][C_ZERO] = S_EXPONENT_DIGITS;
    t.next[S_EXPONENT_SIGN][C_DIGIT] = S_EXPONENT_DIGITS;

    // No comment slash may follow exponent digits directly; white space must come first.
    valueEnds(S_EXPONENT_DIGITS, false);
    t.next[S_EXPONENT_DIGITS][C_ZERO] = S_EXPONENT_DIGITS;
    t.next[S_EXPONENT_DIGITS][C_DIGIT] = S_EXPONENT_DIGITS;

    t.next[S_T][C_LOW_R] = S_TR;
    t.next[S_TR][C_LOW_U] = S_TRU;
    // The last keyword letter goes to S_AFTER_VALUE with pendingKind still set; the keyword is
    // reported at the next comma or closing bracket.
    t.next[S_TRU][C_LOW_E] = S_AFTER_VALUE;
    t.next[S_F][C_LOW_A] = S_FA;
    t.next[S_FA][C_LOW_L] = S_FAL;
    t.next[S_FAL][C_LOW_S] = S_FALS;
    t.next[S_FALS][C_LOW_E] = S_AFTER_VALUE;
    t.next[S_N][C_LOW_U] = S_NU;
    t.next[S_NU][C_LOW_L] = S_NUL;
    t.next[S_NUL][C_LOW_L] = S_AFTER_VALUE;

    // A slash must be followed by a star. Any byte then stays in the comment until a star followed
    // by a slash, and further stars keep S_COMMENT_STAR.
    t.next[S_COMMENT_SLASH][C_STAR] = S_COMMENT;
    for (int c = 0; c < kClassCount; ++c) {
        t.next[S_COMMENT][c] = S_COMMENT;
        t.next[S_COMMENT_STAR][c] = S_COMMENT;
    }
    t.next[S_COMMENT][C_STAR] = S_COMMENT_STAR;
    t.next[S_COMMENT_STAR][C_STAR] = S_COMMENT_STAR;
    t.next[S_COMMENT_STAR][C_SLASH] = A_COMMENT_END;

    valueEnds(S_POINT, false);
    t.next[S_POINT][C_ZERO] = S_FRACTION;
    t.next[S_POINT][C_DIGIT] = S_FRACTION;
    t.next[S_POINT][C_LOW_E] = S_EXPONENT_MARK;
    t.next[S_POINT][C_E] = S_EXPONENT_MARK;

    t.next[S_SURROGATE_BACKSLASH][C_BACKS] = S_SURROGATE_U;
    t.next[S_SURROGATE_U][C_LOW_U] = S_HEX1;

    // Errors chosen per state when a byte is rejected there; states not listed report
    // eInvalidCharacter.
    t.stateError[S_OBJECT_OPEN] = eKeyExpected;
    t.stateError[S_KEY_EXPECTED] = eKeyExpected;
    t.stateError[S_COLON_EXPECTED] = eColonExpected;
    t.stateError[S_ARRAY_OPEN] = eUnbalancedCollection;
    const int unicodeStates[] = {S_HEX1, S_HEX2, S_HEX3, S_HEX4, S_SURROGATE_BACKSLASH, S_SURROGATE_U};
    for (int s : unicodeStates) {
        t.stateError[s] = eInvalidUnicodeSequence;
    }
    // These ranges rely on the enumerators being declared consecutively in this order.
    for (int s = S_MINUS; s <= S_EXPONENT_DIGITS; ++s) {
        t.stateError[s] = eInvalidNumber;
    }
    for (int s = S_T; s <= S_NUL; ++s) {
        t.stateError[s] = eInvalidKeyword;
    }
    return t;
}

// Built once at compile time and shared by all tokenizers.
constexpr Tables kTables = makeTables();

// Tokens up to 3499 bytes plus the terminating zero, and up to 128 mode entries, need no
// allocation.
const int kBuiltinModeStack = 128;
const size_t kBuiltinTokenBuffer = 3500;

}  // namespace

// The state of one parse; the mode stack and token buffer start in the built-in arrays and move to
// memory from `allocate` only when they outgrow them.
struct JsonTokenizer {
    JsonTokenHandler handler;
    void* handlerContext;
    // Current row of the state table, or S_DEAD.
    signed char state;
    // State to return to when a block comment ends.
    unsigned char resumeState;
    // Event kind of the value being read, reported by emitPending; zero when none.
    unsigned char pendingKind;
    // Set on a backslash in a string so the next byte is decoded as an escape.
    unsigned char escapePending;
    unsigned char inComment;
    unsigned char allowComments;
    unsigned char numbersAsText;
    // Reason for the last rejection, read by jsonTokenizerLastError.
    unsigned char lastError;
    unsigned short pendingHighSurrogate;
    int currentByte;
    // Largest nesting allowed; negative means the mode stack grows without limit.
    int depth;
    // Index of the innermost mode; entry 0 holds eModeDone for the top level, and a successful
    // finish leaves -1.
    int top;
    int modeStackCapacity;
    unsigned char* modeStack;
    char* tokenBuffer;
    size_t tokenCapacity;
    size_t tokenLength;
    unsigned char builtinModeStack[kBuiltinModeStack];
    char builtinTokenBuffer[kBuiltinTokenBuffer];
    // Allocator pair used for the tokenizer itself and for both grown buffers.
    void* (*allocate)(size_t);
    void (*release)(void*);
};

namespace {

using Tokenizer = JsonTokenizer;

inline bool isBlank(unsigned char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Every rejection ends the tokenizer; later feeds return 0 until a reset.
int reject(Tokenizer* t, int error) {
    t->lastError = static_cast<unsigned char>(error);
    t->state = S_DEAD;
    return 0;
}

// A rejection that leaves the error kind as it was.
int rejectKeepingError(Tokenizer* t) {
    t->state = S_DEAD;
    return 0;
}

// A closing bracket at the very start has no container to close, so it reports
// eUnbalancedCollection rather than S_START's eInvalidCharacter.
int stateError(const Tokenizer* t, int cls) {
    if (t->state == S_START && (cls == C_RCURB || cls == C_RSQRB)) {
        return eUnbalancedCollection;
    }
    return kTables.stateError[t->state];
}

// Room for `extra` more bytes and the terminating zero, doubling.
bool reserveToken(Tokenizer* t, size_t extra) {
    // E.g. length 3499 with capacity 3500: one more byte needs 3501, so the capacity doubles to
    // 7000, the old content with its zero is copied and a heap buffer is released.
    if (t->tokenCapacity >= t->tokenLength + extra + 1) {
        return true;
    }
    size_t capacity = t->tokenCapacity;
    while (capacity < t->tokenLength + extra + 1) {
        capacity *= 2;
    }
    char* grown = static_cast<char*>(t->allocate(capacity));
    if (!grown) {
        // On failure the old buffer stays in place and valid.
        return false;
    }
    std::memcpy(grown, t->tokenBuffer, t->tokenLength + 1);
    if (t->tokenBuffer != t->builtinTokenBuffer) {
        t->release(t->tokenBuffer);
    }
    t->tokenBuffer = grown;
    t->tokenCapacity = capacity;
    return true;
}

// Callers must have reserved room; feedByte reserves one byte per fed byte, and the escape for `u`
// first takes off the backslash before writing two bytes, so the net growth is still one.
inline void appendToken(Tokenizer* t, char c) {
    t->tokenBuffer[t->tokenLength++] = c;
    t->tokenBuffer[t->tokenLength] = '\0';
}

// Used to drop delimiters that feedByte has already buffered.
inline void takeOffToken(Tokenizer* t, size_t n) {
    t->tokenLength -= n;
    t->tokenBuffer[t->tokenLength] = '\0';
}

inline void clearToken(Tokenizer* t) {
    t->tokenLength = 0;
    t->tokenBuffer[0] = '\0';
}

inline int innermost(const Tokenizer* t) {
    return t->modeStack[t->top];
}

// Without a handler every event counts as accepted.
int send(Tokenizer* t, int event, const JsonTokenValue* value) {
    return t->handler ? t->handler(t->handlerContext, event, value) : 1;
}

// White space after a number is part of its token; strtod stops before it.
double numberOfToken(const Tokenizer* t) {
    const char* end = t->tokenBuffer + t->tokenLength;
    // E.g. the token `12 \n` parses as 12.
    while (end > t->tokenBuffer && isBlank(static_cast<unsigned char>(end[-1]))) {
        --end;
    }
    return detail::parseJsonNumber(t->tokenBuffer, end);
}

// Reports the value read so far, if any, then empties the token buffer unless the handler refused.
// Numbers go as text or as a double depending on numbersAsText; strings pass the buffer, which is
// cleared right after the call; true, false and null pass no value.
int emitPending(Tokenizer* t) {
    if (t->pendingKind && t->handler) {
        JsonTokenValue value;
        const JsonTokenValue* passed = nullptr;
        switch (t->pendingKind) {
            case eInteger:
            case eFloat:
                if (t->numbersAsText) {
                    value.str.text = t->tokenBuffer;
                    value.str.length = t->tokenLength;
                } else {
                    value.number = numberOfToken(t);
                }
                passed = &value;
                break;
            case eString:
                value.str.text = t->tokenBuffer;
                value.str.length = t->tokenLength;
                passed = &value;
                break;
            default:
                break;
        }
        if (!t->handler(t->handlerContext, t->pendingKind, passed)) {
            return 0;
        }
    }
    clearToken(t);
    return 1;
}

// With a limit at most `depth` containers can be open, since top runs from 0 to depth; the default
// 127 needs 128 entries, which the built-in stack holds. Without a limit the stack doubles when
// full, starting from 128.
int pushMode(Tokenizer* t, int mode) {
    if (t->depth >= 0) {
        if (t->top >= t->depth) {
            return reject(t, eNestingTooDeep);
        }
    } else if (t->top + 1 >= t->modeStackCapacity) {
        int capacity = t->modeStackCapacity * 2;
        unsigned char* grown = static_cast<unsigned char*>(t->allocate(static_cast<size_t>(capacity)));
        if (!grown) {
            return reject(t, eOutOfMemory);
        }
        std::memcpy(grown, t->modeStack, static_cast<size_t>(t->top) + 1);
        if (t->modeStack != t->builtinModeStack) {
            t->release(t->modeStack);
        }
        t->modeStack = grown;
        t->modeStackCapacity = capacity;
    }
    t->modeStack[++t->top] = static_cast<unsigned char>(mode);
    return 1;
}

// UTF-8 encoding into one to four bytes; e.g. U+00E9 becomes 0xC3 0xA9.
void appendUtf8(Tokenizer* t, unsigned codePoint) {
    if (codePoint < 0x80) {
        appendToken(t, static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        appendToken(t, static_cast<char>(0xC0 | (codePoint >> 6)));
        appendToken(t, static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        appendToken(t, static_cast<char>(0xE0 | (codePoint >> 12)));
        appendToken(t, static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        appendToken(t, static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        appendToken(t, static_cast<char>(0xF0 | (codePoint >> 18)));
        appendToken(t, static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        appendToken(t, static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        appendToken(t, static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Only called on bytes the state table accepted as hex digits, so anything else reaching the end
// is A to F.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return c - 'A' + 10;
}

// The token ends with backslash, u and four hex digits; removing those six bytes before the
// decoded bytes go in leaves room for up to four UTF-8 bytes without reserving.
int hexEnd(Tokenizer* t) {
    const char* h = t->tokenBuffer + t->tokenLength - 4;
    unsigned unit = static_cast<unsigned>((hexValue(h[0]) << 12) | (hexValue(h[1]) << 8) |
                                          (hexValue(h[2]) << 4) | hexValue(h[3]));
    takeOffToken(t, 6);
    if (t->pendingHighSurrogate) {
        if (unit < 0xDC00 || unit > 0xDFFF) {
            return reject(t, eInvalidUnicodeSequence);
        }
        unsigned codePoint = 0x10000 + ((t->pendingHighSurrogate & 0x3FFu) << 10) + (unit & 0x3FF);
        t->pendingHighSurrogate = 0;
        appendUtf8(t, codePoint);
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        t->pendingHighSurrogate = static_cast<unsigned short>(unit);
        t->state = S_SURROGATE_BACKSLASH;
        return 1;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        return reject(t, eInvalidUnicodeSequence);
    } else {
        appendUtf8(t, unit);
    }
    t->state = S_STRING;
    return 1;
}

// On entry the byte that caused the action is usually already at the end of the token buffer,
// which is why most cases start with takeOffToken(1).
int doAction(Tokenizer* t, int action) {
    switch (action) {
        case A_OBJECT_BEGIN:
            takeOffToken(t, 1);
            if (!send(t, eObjectBegin, nullptr)) {
                return rejectKeepingError(t);
            }
            // The begin event goes out before the depth check, so a handler may see an
            // eObjectBegin that is then refused with eNestingTooDeep.
            if (!pushMode(t, eModeKey)) {
                return 0;
            }
            t->state = S_OBJECT_OPEN;
            return 1;
        case A_ARRAY_BEGIN:
            takeOffToken(t, 1);
            if (!send(t, eArrayBegin, nullptr)) {
                return rejectKeepingError(t);
            }
            if (!pushMode(t, eModeArray)) {
                return 0;
            }
            t->state = S_ARRAY_OPEN;
            return 1;
        case A_EMPTY_OBJECT_END:
            clearToken(t);
            // The mode of an empty object is still eModeKey, since no colon was seen.
            if (!send(t, eObjectEnd, nullptr) || innermost(t) != eModeKey) {
                return rejectKeepingError(t);
            }
            --t->top;
            t->state = S_AFTER_VALUE;
            return 1;
        case A_OBJECT_END:
        case A_ARRAY_END: {
            bool object = action == A_OBJECT_END;
            takeOffToken(t, 1);
            // The pending scalar, e.g. the 2 in `[1,2]`, is reported first, then the end event,
            // and only then is the bracket matched against the open container; a mismatch gives
            // eUnbalancedCollection.
            if (!emitPending(t) || !send(t, object ? eObjectEnd : eArrayEnd, nullptr)) {
                return rejectKeepingError(t);
            }
            if (innermost(t) != (object ? eModeObject : eModeArray)) {
                return reject(t, eUnbalancedCollection);
            }
            --t->top;
            t->pendingKind = 0;
            t->state = S_AFTER_VALUE;
            return 1;
        }
        case A_COMMA:
            takeOffToken(t, 1);
            if (!emitPending(t)) {
                return rejectKeepingError(t);
            }
            t->pendingKind = 0;
            // In an object the comma switches the mode back to eModeKey so the next string is
            // taken as a key; at the top level a comma is refused.
            if (innermost(t) == eModeArray) {
                t->state = S_VALUE_EXPECTED;
            } else if (innermost(t) == eModeObject) {
                t->modeStack[t->top] = eModeKey;
                t->state = S_KEY_EXPECTED;
            } else {
                return rejectKeepingError(t);
            }
            return 1;
        // A colon is valid only after a key; it switches the mode to eModeObject so the following
        // string counts as a value.
        case A_COLON:
            takeOffToken(t, 1);
            if (innermost(t) != eModeKey) {
                return rejectKeepingError(t);
            }
            t->modeStack[t->top] = eModeObject;
            t->state = S_VALUE_EXPECTED;
            return 1;
        case A_STRING_BEGIN:
            // Drops the opening quote and any buffered bytes, so the token holds only the string's
            // content.
            clearToken(t);
            t->pendingKind = eString;
            t->state = S_STRING;
            return 1;
        case A_STRING_END:
            takeOffToken(t, 1);
            // Keys are sent at once as eKey and never left pending; value strings are emitted at
            // their closing quote, since unlike numbers their end is known there.
            if (innermost(t) == eModeKey) {
                t->pendingKind = 0;
                t->state = S_COLON_EXPECTED;
                JsonTokenValue key;
                key.str.text = t->tokenBuffer;
                key.str.length = t->tokenLength;
                if (!send(t, eKey, &key)) {
                    return rejectKeepingError(t);
                }
            } else if (innermost(t) == eModeArray || innermost(t) == eModeObject) {
                if (!emitPending(t)) {
                    return rejectKeepingError(t);
                }
                t->pendingKind = 0;
                t->state = S_AFTER_VALUE;
            } else {
                return rejectKeepingError(t);
            }
            clearToken(t);
            return 1;
        case A_ESCAPE_BEGIN:
            t->escapePending = 1;
            t->state = S_ESCAPE;
            return 1;
        case A_HEX_END:
            return hexEnd(t);
        case A_MINUS_BEGIN:
            t->pendingKind = eInteger;
            t->state = S_MINUS;
            return 1;
        case A_ZERO_BEGIN:
            t->pendingKind = eInteger;
            t->state = S_ZERO;
            return 1;
        case A_DIGIT_BEGIN:
            t->pendingKind = eInteger;
            t->state = S_INTEGER;
            return 1;
        // A point or exponent turns the pending integer into a float; the digits already buffered
        // stay.
        case A_DECIMAL_POINT:
            t->pendingKind = eFloat;
            t->state = S_POINT;
            return 1;
        case A_EXPONENT:
            t->pendingKind = eFloat;
            t->state = S_EXPONENT_MARK;
            return 1;
        case A_TRUE_BEGIN:
            t->pendingKind = eTrue;
            t->state = S_T;
            return 1;
        case A_FALSE_BEGIN:
            t->pendingKind = eFalse;
            t->state = S_F;
            return 1;
        case A_NULL_BEGIN:
            t->pendingKind = eNull;
            t->state = S_N;
            return 1;
        case A_COMMENT_BEGIN: {
            if (!t->allowComments) {
                return rejectKeepingError(t);
            }
            takeOffToken(t, 1);
            if (!emitPending(t)) {
                return rejectKeepingError(t);
            }
            int mode = innermost(t);
            if (mode == eModeArray || mode == eModeObject) {
                bool keep = t->state == S_VALUE_EXPECTED || t->state == S_ARRAY_OPEN;
                t->resumeState = static_cast<unsigned char>(keep ? static_cast<int>(t->state)
                                                                 : static_cast<int>(S_AFTER_VALUE));
            } else {
                t->resumeState = static_cast<unsigned char>(t->state);
            }
            t->pendingKind = 0;
            t->inComment = 1;
            t->state = S_COMMENT_SLASH;
            return 1;
        }
        // inComment kept the comment's bytes out of the token buffer.
        case A_COMMENT_END:
            t->inComment = 0;
            t->state = static_cast<signed char>(t->resumeState);
            return 1;
        default:
            return rejectKeepingError(t);
    }
}

// Handles one byte: classify it, buffer it, then follow the state table. Blanks outside a value
// are not buffered; inside a string, number or keyword (pendingKind set) they are, which is why
// numberOfToken trims trailing blanks.
int feedByte(Tokenizer* t, int byte) {
    if (t->state == S_DEAD) {
        return 0;
    }
    t->currentByte = byte;
    // Values outside 0 to 255, such as -1, count as invalid bytes.
    int cls = (byte < 0 || byte > 0xFF) ? static_cast<int>(C_INVALID) : kTables.charClass[byte];
    if (cls == C_INVALID) {
        return reject(t, stateError(t, cls));
    }
    // Room for this byte is reserved before anything is appended, so the appends below stay in
    // bounds.
    if (!reserveToken(t, 1)) {
        return reject(t, eOutOfMemory);
    }
    // The buffered backslash is replaced by the character its escape encodes; for `u` the pair
    // backslash-u stays until hexEnd decodes the four digits that follow.
    if (t->escapePending) {
        t->escapePending = 0;
        takeOffToken(t, 1);
        switch (byte) {
            case '"':
            case '/':
            case '\\':
                appendToken(t, static_cast<char>(byte));
                break;
            case 'b':
                appendToken(t, '\b');
                break;
            case 'f':
                appendToken(t, '\f');
                break;
            case 'n':
                appendToken(t, '\n');
                break;
            case 'r':
                appendToken(t, '\r');
                break;
            case 't':
                appendToken(t, '\t');
                break;
            case 'u':
                appendToken(t, '\\');
                appendToken(t, 'u');
                break;
            default:
                return reject(t, eInvalidEscapeSequence);
        }
    } else if (!t->inComment && ((cls != C_SPACE && cls != C_WHITE) || t->pendingKind)) {
        appendToken(t, static_cast<char>(byte));
    }
    // Zero or more is the next state, REJECT reports the state's error, anything else is an
    // action.
    int entry = kTables.next[t->state][cls];
    if (entry >= 0) {
        t->state = static_cast<signed char>(entry);
        return 1;
    }
    if (entry == REJECT) {
        return reject(t, stateError(t, cls));
    }
    return doAction(t, entry);
}

}  // namespace

// Defaults: no handler, nesting up to 127, no comments, numbers converted to double, malloc and
// free.
void initJsonTokenizerConfig(JsonTokenizerConfig* config) {
    if (!config) {
        return;
    }
    config->handler = nullptr;
    config->handlerContext = nullptr;
    config->depth = 127;
    config->allowComments = 0;
    config->numbersAsText = 0;
    config->allocate = std::malloc;
    config->release = std::free;
}

// A null config means the defaults. A custom allocator is used only when both functions are given;
// otherwise malloc and free serve for everything.
JsonTokenizer* createJsonTokenizer(const JsonTokenizerConfig* config) {
    JsonTokenizerConfig c;
    initJsonTokenizerConfig(&c);
    if (config) {
        c = *config;
    }
    void* (*allocate)(size_t) = std::malloc;
    void (*release)(void*) = std::free;
    if (c.allocate && c.release) {
        allocate = c.allocate;
        release = c.release;
    }
    Tokenizer* t = static_cast<Tokenizer*>(allocate(sizeof(Tokenizer)));
    if (!t) {
        return nullptr;
    }
    // Zeroing clears every flag and counter before the fields are set.
    std::memset(static_cast<void*>(t), 0, sizeof(Tokenizer));
    t->allocate = allocate;
    t->release = release;
    t->handler = c.handler;
    t->handlerContext = c.handlerContext;
    t->allowComments = c.allowComments ? 1 : 0;
    t->numbersAsText = c.numbersAsText ? 1 : 0;
    // A depth of 0 is raised to 1; a negative depth keeps the stack unbounded.
    t->depth = c.depth == 0 ? 1 : c.depth;
    // A limit of 128 or more gets a heap stack of depth + 1 entries, since top runs from 0 to
    // depth.
    if (t->depth >= kBuiltinModeStack) {
        t->modeStack = static_cast<unsigned char*>(allocate(static_cast<size_t>(t->depth) + 1));
        if (!t->modeStack) {
            release(t);
            return nullptr;
        }
        t->modeStackCapacity = t->depth + 1;
    } else {
        t->modeStack = t->builtinModeStack;
        t->modeStackCapacity = kBuiltinModeStack;
    }
    t->tokenBuffer = t->builtinTokenBuffer;
    t->tokenCapacity = kBuiltinTokenBuffer;
    jsonTokenizerReset(t);
    return t;
}

// Heap buffers are released only when they replaced the built-in ones, then the tokenizer itself,
// all through the saved release function.
void destroyJsonTokenizer(JsonTokenizer* t) {
    if (!t) {
        return;
    }
    if (t->modeStack != t->builtinModeStack) {
        t->release(t->modeStack);
    }
    if (t->tokenBuffer != t->builtinTokenBuffer) {
        t->release(t->tokenBuffer);
    }
    t->release(t);
}

// Makes the tokenizer usable again after a finish or rejection; grown buffers and the depth limit
// are kept.
int jsonTokenizerReset(JsonTokenizer* t) {
    if (!t) {
        return 0;
    }
    t->state = S_START;
    t->resumeState = S_START;
    t->pendingKind = 0;
    t->escapePending = 0;
    t->inComment = 0;
    t->lastError = eNoError;
    t->pendingHighSurrogate = 0;
    t->top = 0;
    t->modeStack[0] = eModeDone;
    clearToken(t);
    return 1;
}

int jsonTokenizerFeed(JsonTokenizer* t, int byte) {
    return feedByte(t, byte);
}

// Returns the index of the rejected byte, or length when all were accepted; e.g. `[1,]` returns 3.
// A carriage return not followed by a line feed is still fed.
size_t jsonTokenizerFeedText(JsonTokenizer* t, const char* text, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length; ++i) {
        // A carriage return that ends a line with a line feed is not fed.
        if (p[i] == '\r' && i + 1 < length && p[i + 1] == '\n') {
            continue;
        }
        if (!feedByte(t, p[i])) {
            return i;
        }
    }
    return length;
}

// Succeeds only at the top level after a complete value, or when nothing but blanks and comments
// was fed; anything else, an open container, string or comment included, reports
// eUnbalancedCollection. Either way the tokenizer is dead afterwards.
int jsonTokenizerFinish(JsonTokenizer* t) {
    if (t->state == S_DEAD) {
        return 0;
    }
    if ((t->state == S_START || t->state == S_AFTER_VALUE) && t->top == 0) {
        --t->top;
        t->state = S_DEAD;
        return 1;
    }
    t->lastError = eUnbalancedCollection;
    t->state = S_DEAD;
    return 0;
}

// A null tokenizer reports eNoError.
int jsonTokenizerLastError(const JsonTokenizer* t) {
    return t ? static_cast<int>(t->lastError) : static_cast<int>(eNoError);
}

// An empty string counts as white space; null gives 0.
int isJsonWhiteSpaceText(const char* text) {
    if (!text) {
        return 0;
    }
    for (; *text; ++text) {
        if (!isBlank(static_cast<unsigned char>(*text))) {
            return 0;
        }
    }
    return 1;
}

}  // namespace qel

/*
 * Drives the push tokenizer through its C-style interface. A config from initJsonTokenizerConfig
 * names a handler and context, and createJsonTokenizer builds the tokenizer. Bytes go in one at a
 * time through jsonTokenizerFeed or in bulk through jsonTokenizerFeedText, and jsonTokenizerFinish
 * closes the input. Recorder turns handler events into text, while feedBytes and feedText run one
 * input through either path into an Outcome. Table cases can therefore demand the same rejection
 * offset, error and events from both paths. Later tests cover depth limits, comments, refusal,
 * number text, reset and allocation hooks.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "json/jsontokenizer.h"

namespace {

// Records the events as text, e.g. "[ n:1 s:x ]".
struct Recorder {
    std::string events;
    int stopAt = -1;  // event count at which the handler refuses
    int count = 0;

    // Handler in the form the config expects: context is the Recorder, and returning 0 refuses the
    // event. count rises on every call, the refused one included, so stopAt = 2 refuses the third
    // event; the default -1 is never reached.
    static int handle(void* context, int event, const qel::JsonTokenValue* value) {
        Recorder& r = *static_cast<Recorder*>(context);
        if (r.count++ == r.stopAt) {
            return 0;
        }
        switch (event) {
            case qel::eArrayBegin:
                r.events += "[ ";
                break;
            case qel::eArrayEnd:
                r.events += "] ";
                break;
            case qel::eObjectBegin:
                r.events += "{ ";
                break;
            case qel::eObjectEnd:
                r.events += "} ";
                break;
            case qel::eInteger:
            case qel::eFloat: {
                char buf[64];
                // Integers and floats both arrive as a double in value->number; %.17g prints
                // enough digits to tell doubles apart, so 1e-5 shows as 1.0000000000000001e-05 and
                // -0 keeps its sign.
                snprintf(buf, sizeof buf, "%s:%.17g ", event == qel::eInteger ? "i" : "f", value->number);
                r.events += buf;
                break;
            }
            case qel::eNull:
                r.events += "null ";
                break;
            case qel::eTrue:
                r.events += "true ";
                break;
            case qel::eFalse:
                r.events += "false ";
                break;
            case qel::eString:
            case qel::eKey:
                r.events += event == qel::eString ? "s:" : "k:";
                r.events += std::string(value->str.text, value->str.length);
                r.events += " ";
                break;
            default:
                // Any other event code is marked so a table mismatch shows it.
                r.events += "? ";
        }
        return 1;
    }
};

struct Outcome {
    bool accepted;    // every byte accepted and finish succeeded
    long rejectedAt;  // offset of the rejected byte, -1 when none (finish may still fail)
    int error;
    std::string events;
};

// Fields not set here keep whatever initJsonTokenizerConfig put in them; by default depth is 127
// and comments are allowed.
qel::JsonTokenizerConfig config(Recorder* recorder, int depth = 127, bool comments = true) {
    qel::JsonTokenizerConfig c;
    qel::initJsonTokenizerConfig(&c);
    c.handler = &Recorder::handle;
    c.handlerContext = recorder;
    c.depth = depth;
    c.allowComments = comments ? 1 : 0;
    return c;
}

// Only stopAt is taken from the caller's Recorder; events go to a fresh local one, so each run
// starts with empty events and a count of 0, and the caller's Recorder stays empty.
Outcome feedBytes(const std::string& text, qel::JsonTokenizerConfig c) {
    Recorder recorder;
    if (c.handlerContext) {
        recorder.stopAt = static_cast<Recorder*>(c.handlerContext)->stopAt;
    }
    c.handlerContext = &recorder;
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    Outcome o{false, -1, 0, ""};
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes at or above 0x80, such as \xff, from reaching the feed as negative
        // values where char is signed.
        if (!qel::jsonTokenizerFeed(t, static_cast<unsigned char>(text[i]))) {
            // The first refused byte ends the run; ResetMakesItReusable shows a rejected tokenizer
            // refuses everything after it anyway.
            o.rejectedAt = static_cast<long>(i);
            break;
        }
    }
    // finish runs only when every byte was taken, so accepted needs both; after a rejection it
    // stays false.
    if (o.rejectedAt < 0) {
        o.accepted = qel::jsonTokenizerFinish(t) == 1;
    }
    // Read in every case, so a failed finish also records its error.
    o.error = qel::jsonTokenizerLastError(t);
    o.events = recorder.events;
    qel::destroyJsonTokenizer(t);
    return o;
}

// Same run through jsonTokenizerFeedText; stopAt is not copied, so refusal is only tested byte by
// byte.
Outcome feedText(const std::string& text, qel::JsonTokenizerConfig c) {
    Recorder recorder;
    c.handlerContext = &recorder;
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    Outcome o{false, -1, 0, ""};
    // The result counts bytes taken from text; anything short of text.size() is the offset of the
    // rejected byte in the original text, skipped carriage returns included.
    size_t r = qel::jsonTokenizerFeedText(t, text.data(), text.size());
    if (r < text.size()) {
        o.rejectedAt = static_cast<long>(r);
    } else {
        o.accepted = qel::jsonTokenizerFinish(t) == 1;
    }
    o.error = qel::jsonTokenizerLastError(t);
    o.events = recorder.events;
    qel::destroyJsonTokenizer(t);
    return o;
}

struct AcceptCase {
    const char* text;
    const char* events;
};

TEST(JsonTokenizerTest, AcceptsAndReportsEvents) {
    const AcceptCase cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"/* only a comment */", ""},
        {"[]", "[ ] "},
        {"{}", "{ } "},
        {" [ ] ", "[ ] "},
        {"{\"b\":[1,2.5,\"x\",true,false,null],\"a\":{}}",
         "{ k:b [ i:1 f:2.5 s:x true false null ] k:a { } } "},
        // Numbers.
        {"[0,-0,0.0e5,1.,1.e5,1e5,1E+5,1e-5,-1.5e+10]",
         "[ i:0 i:-0 f:0 f:1 f:100000 f:100000 f:100000 f:1.0000000000000001e-05 f:-15000000000 ] "},
        {"[12345678901234567890]", "[ i:1.2345678901234567e+19 ] "},
        {"[1e400,-1e400,1e-400]", "[ f:inf f:-inf f:0 ] "},
        // Escapes and surrogate pairs.
        {"[\"\\\"\\\\\\/\"]", "[ s:\"\\/ ] "},
        {"[\"\\u00e9\\u0041\"]",
         "[ s:\xC3\xA9"
         "A ] "},
        {"[\"\\u20AC\"]", "[ s:\xE2\x82\xAC ] "},
        {"[\"\\ud83d\\ude00\"]", "[ s:\xF0\x9F\x98\x80 ] "},
        {"[\"\\uD83D\\uDE00\"]", "[ s:\xF0\x9F\x98\x80 ] "},
        {"[\"\x7f\xff a\"]", "[ s:\x7f\xff a ] "},
        // Comments wherever white space may stand.
        {"/*a*/[/*b*/1/*c*/,/*d*/2 /*e*/]/*f*/", "[ i:1 i:2 ] "},
        {"{/*a*/\"k\"/*b*/:/*c*/1.5/*d*/}", "{ k:k f:1.5 } "},
        {"[true/**/,null /***/]", "[ true null ] "},
        {"[/* a * b ** / */]", "[ ] "},
    };
    for (const AcceptCase& c : cases) {
        Recorder r;
        // r is passed only for its stopAt of -1, so nothing is refused.
        Outcome bytes = feedBytes(c.text, config(&r));
        EXPECT_TRUE(bytes.accepted) << c.text;
        EXPECT_EQ(bytes.rejectedAt, -1) << c.text;
        EXPECT_EQ(bytes.events, c.events) << c.text;
        Outcome text = feedText(c.text, config(&r));
        EXPECT_TRUE(text.accepted) << c.text;
        EXPECT_EQ(text.events, c.events) << c.text;
    }
}

TEST(JsonTokenizerTest, EscapesDecodeToBytes) {
    Recorder r;
    Outcome o = feedBytes("[\"\\b\\f\\n\\r\\t\"]", config(&r));
    EXPECT_EQ(o.events, "[ s:\b\f\n\r\t ] ");
    // \u0000 puts a zero byte inside the text; the length still counts it.
    Recorder zero;
    qel::JsonTokenizerConfig c = config(&zero);
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    std::string text = "[\"a\\u0000b\"]";
    // No finish is needed: every event, the closing bracket's included, is sent while the bytes
    // are fed.
    ASSERT_EQ(qel::jsonTokenizerFeedText(t, text.data(), text.size()), text.size());
    // The explicit length of 10 keeps the zero byte and everything after it in the expected
    // string.
    EXPECT_EQ(zero.events, std::string("[ s:a\0b ] ", 10));
    qel::destroyJsonTokenizer(t);
}

struct RejectCase {
    std::string text;
    long rejectedAt;
    int error;
};

TEST(JsonTokenizerTest, RejectsAtTheOffendingByte) {
    // rejectedAt is the offset of the first refused byte and error is what jsonTokenizerLastError
    // reports then; some rejections leave it at eNoError, as "[],[]" does at the comma.
    const RejectCase cases[] = {
        // Only an object or an array at the top, and nothing after it.
        {"1", 0, qel::eInvalidCharacter},
        {"\"a\"", 0, qel::eInvalidCharacter},
        {"  true", 2, qel::eInvalidCharacter},
        {"null", 0, qel::eInvalidCharacter},
        {"]", 0, qel::eUnbalancedCollection},
        {"}", 0, qel::eUnbalancedCollection},
        {"[]]", 2, qel::eUnbalancedCollection},
        {"[] 1", 3, qel::eInvalidCharacter},
        {"[],[]", 2, qel::eNoError},
        // Numbers.
        {"[01]", 2, qel::eInvalidNumber},
        {"[0e5]", 2, qel::eInvalidNumber},
        {"[+1]", 1, qel::eUnbalancedCollection},
        {"[1,+1]", 3, qel::eInvalidCharacter},
        {"[.5]", 1, qel::eUnbalancedCollection},
        {"[-]", 2, qel::eInvalidNumber},
        {"[-a]", 2, qel::eInvalidNumber},
        {"[1e]", 3, qel::eInvalidNumber},
        {"[1e+]", 4, qel::eInvalidNumber},
        {"[1.5.2]", 4, qel::eInvalidNumber},
        {"[1..2]", 3, qel::eInvalidCharacter},
        {"[1x]", 2, qel::eInvalidNumber},
        // Keywords must be complete.
        {"[tru]", 4, qel::eInvalidKeyword},
        {"[tru/**/e]", 4, qel::eInvalidKeyword},
        {"[tru ]", 4, qel::eInvalidKeyword},
        {"[tru,]", 4, qel::eInvalidKeyword},
        {"[nul]", 4, qel::eInvalidKeyword},
        {"[falsy]", 5, qel::eInvalidKeyword},
        {"[True]", 1, qel::eUnbalancedCollection},
        // Strings: raw white space and control bytes, bad escapes.
        {"[\"a\tb\"]", 3, qel::eInvalidCharacter},
        {"[\"a\nb\"]", 3, qel::eInvalidCharacter},
        {"[\"a\rb\"]", 3, qel::eInvalidCharacter},
        {"[\"a\x01\"]", 3, qel::eInvalidCharacter},
        {"[\"\\x\"]", 3, qel::eInvalidEscapeSequence},
        {"[\"\\U0041\"]", 3, qel::eInvalidEscapeSequence},
        {"[\"\\u12G4\"]", 6, qel::eInvalidUnicodeSequence},
        {"[\"\\ud83d\"]", 8, qel::eInvalidUnicodeSequence},
        {"[\"\\ud83dx\"]", 8, qel::eInvalidUnicodeSequence},
        {"[\"\\ud83d\\n\"]", 9, qel::eInvalidUnicodeSequence},
        {"[\"\\ude00\"]", 7, qel::eInvalidUnicodeSequence},
        {"[\"\\ud83d\\u0041\"]", 13, qel::eInvalidUnicodeSequence},
        {"[\"\\ud83d\\ud83d\"]", 13, qel::eInvalidUnicodeSequence},
        // Structure.
        {"[1,]", 3, qel::eInvalidCharacter},
        {"{\"a\":1,}", 7, qel::eKeyExpected},
        {"[1}", 2, qel::eUnbalancedCollection},
        {"{\"a\":1]", 6, qel::eUnbalancedCollection},
        {"{1:2}", 1, qel::eKeyExpected},
        {"{\"a\" 1}", 5, qel::eColonExpected},
        {"{\"a\"}", 4, qel::eColonExpected},
        {"{\"a\":}", 5, qel::eInvalidCharacter},
        {"[,]", 1, qel::eUnbalancedCollection},
        {"[\"a\":1]", 4, qel::eInvalidCharacter},
        // Comments: only block comments, not inside numbers after an
        // exponent or a bare point, not between keyword letters.
        {"[/x]", 2, qel::eInvalidCharacter},
        {"[//x\n]", 2, qel::eInvalidCharacter},
        {"[1e5/**/]", 4, qel::eInvalidNumber},
        {"[1./**/]", 3, qel::eInvalidCharacter},
        {"/*\x01*/[]", 2, qel::eInvalidCharacter},
        // Control bytes anywhere.
        {"[\x01]", 1, qel::eUnbalancedCollection},
        {"\x7f", 0, qel::eInvalidCharacter},
        {std::string("[\0]", 3), 1, qel::eUnbalancedCollection},
    };
    for (const RejectCase& c : cases) {
        const std::string& text = c.text;
        Recorder r;
        Outcome bytes = feedBytes(text, config(&r));
        EXPECT_FALSE(bytes.accepted) << text;
        EXPECT_EQ(bytes.rejectedAt, c.rejectedAt) << text;
        EXPECT_EQ(bytes.error, c.error) << text;
        // Bulk feeding must refuse at the same offset with the same error; accepted is not
        // compared, since any offset of 0 or more already makes it false.
        Outcome whole = feedText(text, config(&r));
        EXPECT_EQ(whole.rejectedAt, c.rejectedAt) << text;
        EXPECT_EQ(whole.error, c.error) << text;
    }
}

TEST(JsonTokenizerTest, IncompleteDocumentsFailToFinish) {
    // Every byte of each text is taken, but the input stops inside a collection, string, comment
    // or escape; finish then fails with eUnbalancedCollection in all of them.
    const char* cases[] = {"[", "{\"a\":1", "[\"abc", "[/* open", "/*", "{\"a\"", "[1,", "[\"\\"};
    for (const char* text : cases) {
        Recorder r;
        Outcome o = feedBytes(text, config(&r));
        EXPECT_EQ(o.rejectedAt, -1) << text;
        EXPECT_FALSE(o.accepted) << text;
        EXPECT_EQ(o.error, qel::eUnbalancedCollection) << text;
    }
}

TEST(JsonTokenizerTest, CommentsNeedPermission) {
    Recorder r;
    // With allowComments off the '/' itself is refused, at offset 0 before any collection and at
    // offset 2 inside one; the first case sets no error code.
    Outcome o = feedBytes("/**/[]", config(&r, 127, false));
    EXPECT_EQ(o.rejectedAt, 0);
    EXPECT_EQ(o.error, qel::eNoError);
    o = feedBytes("[1/**/]", config(&r, 127, false));
    EXPECT_EQ(o.rejectedAt, 2);
}

TEST(JsonTokenizerTest, DepthLimit) {
    Recorder r;
    // Depth 2 allows two open collections; the third '[' at offset 2 is refused.
    EXPECT_TRUE(feedBytes("[[]]", config(&r, 2)).accepted);
    Outcome o = feedBytes("[[[", config(&r, 2));
    EXPECT_EQ(o.rejectedAt, 2);
    EXPECT_EQ(o.error, qel::eNestingTooDeep);
    // Objects count the same; 0 counts as 1.
    o = feedBytes("{\"a\":{\"b\":{}}}", config(&r, 2));
    // Offset 10 is the third '{': 0 is '{', 1–4 are "a":, 5 is '{', 6–9 are "b":.
    EXPECT_EQ(o.rejectedAt, 10);
    EXPECT_EQ(o.error, qel::eNestingTooDeep);
    // Depth 0 behaves as 1, so the second '[' at offset 1 is refused.
    o = feedBytes("[[", config(&r, 0));
    EXPECT_EQ(o.rejectedAt, 1);
    // The default depth of 127, and a depth beyond the built-in stack.
    std::string deep127 = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(feedBytes(deep127, config(&r)).accepted);
    // With the default of 127 the 128th '[' at offset 127 is refused.
    EXPECT_EQ(feedBytes("[" + deep127 + "]", config(&r)).rejectedAt, 127);
    std::string deep300 = std::string(300, '[') + std::string(300, ']');
    // 300 levels go beyond the built-in stack and still work when asked for, with the 301st '['
    // refused at offset 300.
    EXPECT_TRUE(feedText(deep300, config(&r, 300)).accepted);
    EXPECT_EQ(feedText("[" + deep300 + "]", config(&r, 300)).rejectedAt, 300);
}

TEST(JsonTokenizerTest, UnlimitedDepthGrowsTheModeStack) {
    Recorder r;
    std::string deep = std::string(10000, '[') + std::string(10000, ']');
    // Depth -1 sets no limit, so all 10000 levels must go through.
    Outcome o = feedText(deep, config(&r, -1));
    EXPECT_TRUE(o.accepted);
    // Each bracket records two characters, "[ " or "] ", so 20000 brackets give 40000.
    EXPECT_EQ(o.events.size(), 4u * 10000);
}

TEST(JsonTokenizerTest, HandlerRefusalRejectsTheByte) {
    Recorder r;
    r.stopAt = 2;  // refuses the third event: the number 2, sent at the comma
    Outcome o = feedBytes("[1,2,3]", config(&r));
    // The 1 goes out when the comma at offset 2 ends it, and the refused 2 at offset 4, so neither
    // the 2 nor any later event is recorded.
    EXPECT_EQ(o.rejectedAt, 4);
    EXPECT_EQ(o.events, "[ i:1 ");
}

TEST(JsonTokenizerTest, NumbersAsText) {
    Recorder r;
    qel::JsonTokenizerConfig c = config(&r);
    // With numbersAsText the handler reads each number's source text from value->str.text; the
    // expected results keep the trailing zero of 3.50 and 1e400 exactly as written.
    c.numbersAsText = 1;
    std::vector<std::string> texts;
    // A lambda without captures converts to the plain function pointer the config holds.
    c.handler = [](void* context, int event, const qel::JsonTokenValue* value) {
        if (event == qel::eInteger || event == qel::eFloat) {
            // Built from the pointer alone, relying on the number text being zero-terminated.
            static_cast<std::vector<std::string>*>(context)->push_back(value->str.text);
        }
        return 1;
    };
    // The context is the vector, so r receives nothing here.
    c.handlerContext = &texts;
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    std::string text = "[-12,3.50,1e400]";
    EXPECT_EQ(qel::jsonTokenizerFeedText(t, text.data(), text.size()), text.size());
    EXPECT_EQ(texts, (std::vector<std::string>{"-12", "3.50", "1e400"}));
    qel::destroyJsonTokenizer(t);
}

TEST(JsonTokenizerTest, ResetMakesItReusable) {
    Recorder r;
    qel::JsonTokenizerConfig c = config(&r);
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    // A lone ']' is refused, and after that even a valid '[' is.
    EXPECT_EQ(qel::jsonTokenizerFeed(t, ']'), 0);
    EXPECT_EQ(qel::jsonTokenizerFeed(t, '['), 0) << "a rejected tokenizer stays rejected";
    // Reset returns 1 and clears the rejected state, so the same tokenizer then takes "[1]" and
    // finishes.
    EXPECT_EQ(qel::jsonTokenizerReset(t), 1);
    std::string text = "[1]";
    EXPECT_EQ(qel::jsonTokenizerFeedText(t, text.data(), text.size()), 3u);
    EXPECT_EQ(qel::jsonTokenizerFinish(t), 1);
    // Reset on a null tokenizer returns 0, and destroy accepts null.
    EXPECT_EQ(qel::jsonTokenizerReset(nullptr), 0);
    qel::destroyJsonTokenizer(t);
    qel::destroyJsonTokenizer(nullptr);
}

// Allocation hooks that count and can be made to fail.
int g_allocations = 0;
// When set, every allocation through the hooks returns null.
bool g_failAllocations = false;
void* countingAllocate(size_t n) {
    if (g_failAllocations) {
        return nullptr;
    }
    // The count tracks blocks still held: failed allocations never add to it, and countingRelease
    // subtracts only for non-null pointers.
    ++g_allocations;
    return std::malloc(n);
}
void countingRelease(void* p) {
    if (p) {
        --g_allocations;
    }
    std::free(p);
}

TEST(JsonTokenizerTest, LongTokensGrowTheBufferThroughTheHooks) {
    // The globals are shared with the next test, so both are reset first.
    g_allocations = 0;
    g_failAllocations = false;
    Recorder r;
    qel::JsonTokenizerConfig c = config(&r);
    c.allocate = countingAllocate;
    c.release = countingRelease;
    qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
    // Creation makes exactly one allocation through the hooks.
    EXPECT_EQ(g_allocations, 1);
    std::string text = "[\"" + std::string(10000, 'a') + "\"]";
    EXPECT_EQ(qel::jsonTokenizerFeedText(t, text.data(), text.size()), text.size());
    EXPECT_EQ(r.events, "[ s:" + std::string(10000, 'a') + " ] ");
    // The 10000-byte token outgrows the built-in buffer, and after growth two blocks are held.
    EXPECT_EQ(g_allocations, 2);
    qel::destroyJsonTokenizer(t);
    // destroy gives back every block it took through the hooks.
    EXPECT_EQ(g_allocations, 0);
}

TEST(JsonTokenizerTest, FailedGrowthRejectsWithOutOfMemory) {
    g_failAllocations = false;
    Recorder r;
    qel::JsonTokenizerConfig c = config(&r);
    c.allocate = countingAllocate;
    c.release = countingRelease;
    // The built-in buffer of 3500 bytes holds 3499 token bytes and the
    // terminating zero.
    std::string text = "[\"" + std::string(5000, 'a') + "\"]";
    // Round 0 feeds byte by byte and round 1 the whole text, each with a new tokenizer.
    for (int whole = 0; whole < 2; ++whole) {
        qel::JsonTokenizer* t = qel::createJsonTokenizer(&c);
        // Allocation starts failing only after creation, so the tokenizer exists and its first
        // growth is what fails.
        g_failAllocations = true;
        size_t rejected = 0;
        if (whole) {
            rejected = qel::jsonTokenizerFeedText(t, text.data(), text.size());
        } else {
            while (qel::jsonTokenizerFeed(t, static_cast<unsigned char>(text[rejected]))) {
                ++rejected;
            }
        }
        // Two bytes for the bracket and quote plus 3499 'a's fit; the next 'a', at offset 3501,
        // needs growth and is refused.
        EXPECT_EQ(rejected, 2u + 3499u);
        EXPECT_EQ(qel::jsonTokenizerLastError(t), qel::eOutOfMemory);
        // Turned off so the next round's createJsonTokenizer can allocate.
        g_failAllocations = false;
        qel::destroyJsonTokenizer(t);
    }
    g_failAllocations = true;
    // With the hook failing from the start, creation itself fails and returns nullptr.
    EXPECT_EQ(qel::createJsonTokenizer(&c), nullptr);
    g_failAllocations = false;
}

TEST(JsonTokenizerTest, WhiteSpaceText) {
    // Only space, tab, carriage return and line feed count; an empty string counts as white space,
    // a null pointer does not.
    EXPECT_EQ(qel::isJsonWhiteSpaceText(""), 1);
    EXPECT_EQ(qel::isJsonWhiteSpaceText(" \t\r\n"), 1);
    EXPECT_EQ(qel::isJsonWhiteSpaceText(" x "), 0);
    EXPECT_EQ(qel::isJsonWhiteSpaceText("\v"), 0);
    EXPECT_EQ(qel::isJsonWhiteSpaceText(nullptr), 0);
}

// Feeding a whole text must decide exactly as feeding byte by byte does
// (texts without carriage returns, which the whole-text form skips before a
// line feed).
TEST(JsonTokenizerTest, WholeTextFeedingMatchesByteByByte) {
    // The pieces mix valid fragments with broken ones, and none holds a carriage return, so both
    // paths must agree on every text.
    const char* pieces[] = {"[",       "]",       "{",    "}",    ",",    ":",        "\"",     "\"ab c\"",
                            "\\",      "\\u00e9", "\\n",  "1",    "0",    "-",        ".",      "e",
                            "E+",      "12.5e3",  "true", "fals", "nul",  " ",        "\n\t",   "/*",
                            "*/",      "/* x*/",  "*",    "/",    "\x01", "\xc3\xa9", "\"k\":", "\\ud83d",
                            "\\ude00", "\x7f",    "789",  "null", "a"};
    // A fixed seed keeps the 20000 texts the same from run to run.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Starting with '[' or '{' gets past the first byte into nested states.
        std::string text = rng() % 2 ? "[" : "{";
        int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        }
        Recorder r;
        // Depth 4 is low enough that random texts also reach the depth limit.
        Outcome bytes = feedBytes(text, config(&r, 4));
        Outcome whole = feedText(text, config(&r, 4));
        ASSERT_EQ(bytes.rejectedAt, whole.rejectedAt) << text;
        ASSERT_EQ(bytes.accepted, whole.accepted) << text;
        ASSERT_EQ(bytes.error, whole.error) << text;
        ASSERT_EQ(bytes.events, whole.events) << text;
    }
}

TEST(JsonTokenizerTest, WholeTextSkipsCarriageReturnBeforeLineFeed) {
    Recorder r;
    // Fed one by one the carriage return is rejected inside the string; the
    // whole-text form skips it and rejects the line feed instead.
    EXPECT_EQ(feedBytes("[\"a\r\n\"]", config(&r)).rejectedAt, 3);
    EXPECT_EQ(feedText("[\"a\r\n\"]", config(&r)).rejectedAt, 4);
    // A carriage return not followed by a line feed is not skipped, so it is refused at offset 3,
    // as it is byte by byte.
    EXPECT_EQ(feedText("[\"a\r\"]", config(&r)).rejectedAt, 3);
    // Carriage return and line feed pairs between tokens and after the end are taken, and finish
    // succeeds.
    EXPECT_TRUE(feedText("[1,\r\n2\r\n]\r\n", config(&r)).accepted);
}

}  // namespace

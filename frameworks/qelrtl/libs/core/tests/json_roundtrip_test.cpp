/*
 * Checks that JsonValue documents come back unchanged after serialization and parsing.
 * RandomDocuments builds seeded random trees of scalars, arrays and objects. Each tree is written
 * by toString or writeToFile in both forms and read back by parse or parseFile. The result is
 * compared both as a value and as re-serialized text. A last test checks that infinity and NaN
 * read back as null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "error.h"
#include "json/jsonvalue.h"

namespace {

using qel::JsonValue;

// Seeded random documents. For files the strings hold valid UTF-8 without
// the characters the text stream takes as line breaks, since the reader
// joins a file's lines with spaces.
class RandomDocuments {
public:
    // The same seed always yields the same documents, so a failing case reproduces; forFile
    // narrows the pieces text() draws from.
    RandomDocuments(unsigned seed, bool forFile) : rng_(seed), forFile_(forFile) {}

    JsonValue document() {
        JsonValue v;
        if (rng_() % 2) {
            v.setArray();
        } else {
            v.setObject();
        }
        fill(v, 0);
        return v;
    }

private:
    void fill(JsonValue& container, int depth) {
        // Between 0 and 7 children, so empty containers occur.
        int n = static_cast<int>(rng_() % 8);
        for (int i = 0; i < n; ++i) {
            JsonValue v = value(depth + 1);
            if (container.isArray()) {
                container.push_back(std::move(v));
            } else {
                // Keys come from text() too, so they can be empty; c_str() loses nothing because
                // no piece holds a zero byte.
                container[text().c_str()] = std::move(v);
            }
        }
    }

    JsonValue value(int depth) {
        // Below depth 6 the range 0–7 includes cases 6 and 7, which fall to the default and nest a
        // container; from depth 6 only the scalar cases 0–5 are drawn, which bounds the tree's
        // height.
        switch (rng_() % (depth < 6 ? 8 : 6)) {
            case 0:
                return JsonValue();
            case 1:
                return JsonValue(rng_() % 2 == 0);
            case 2:
                return JsonValue(number());
            case 3:
                // A whole number in -100000..100000: rng_() % 200001 spans 0..200000 before the
                // shift.
                return JsonValue(static_cast<double>(static_cast<int>(rng_() % 200001) - 100000));
            case 4:
            case 5:
                return JsonValue(text());
            default: {
                JsonValue c;
                if (rng_() % 2) {
                    c.setArray();
                } else {
                    c.setObject();
                }
                fill(c, depth);
                return c;
            }
        }
    }

    double number() {
        for (;;) {
            uint64_t bits = (static_cast<uint64_t>(rng_()) << 32) | rng_();
            double x;
            switch (rng_() % 3) {
                case 0:
                    // Any bit pattern, so subnormals, huge exponents and negative zero all appear.
                    std::memcpy(&x, &bits, sizeof x);
                    break;
                case 1:
                    // Three decimals within -10000..10000, e.g. bits % 20000001 == 12345678 gives
                    // 2345678 / 1000.0 = 2345.678.
                    x = static_cast<double>(static_cast<int64_t>(bits % 20000001) - 10000000) / 1000.0;
                    break;
                default:
                    // A 52-bit integer times a power of two from -100 to 99, e.g. 3 with exponent
                    // -1 gives 1.5.
                    x = std::ldexp(static_cast<double>(bits >> 12), static_cast<int>(rng_() % 200) - 100);
            }
            // Non-finite values are redrawn, since they read back as null and could never compare
            // equal.
            if (std::isfinite(x)) {
                return x;
            }
        }
    }

    std::string text() {
        static const char* const pieces[] = {"a",
                                             "Z",
                                             " ",
                                             "\"",
                                             "\\",
                                             "/",
                                             "\t",
                                             "\x01",
                                             "\x1f",
                                             "\x7f",
                                             "\xc3\xa9",
                                             "\xe2\x82\xac",
                                             "\xf0\x9f\x98\x80",
                                             "\n",
                                             "\r",
                                             "\xe2\x80\xa8",
                                             "\xc2\x85",
                                             "\xff",
                                             "0",
                                             "key"};
        // For files only the first 13 pieces are drawn, leaving out every piece from "\n" onward;
        // otherwise all 20 can appear.
        size_t count = forFile_ ? 13 : sizeof pieces / sizeof pieces[0];
        std::string s;
        // Usually 0 to 5 pieces; when the inner draw is a multiple of 8, up to 39.
        int n = static_cast<int>(rng_() % (rng_() % 8 == 0 ? 40 : 6));
        for (int i = 0; i < n; ++i) {
            s += pieces[rng_() % count];
        }
        return s;
    }

    std::mt19937 rng_;
    bool forFile_;
};

TEST(JsonRoundTripTest, ThroughStringsInBothForms) {
    RandomDocuments docs(12345, false);
    for (int i = 0; i < 500; ++i) {
        JsonValue original = docs.document();
        for (bool compact : {false, true}) {
            std::string text = original.toString(compact);
            JsonValue back;
            back.parse(text.c_str(), qel::throwOnError);
            ASSERT_EQ(back, original) << text;
            // The same text again: numbers kept every bit, -0 included.
            ASSERT_EQ(back.toString(compact), text);
        }
    }
}

TEST(JsonRoundTripTest, ThroughFilesInBothForms) {
    char pattern[] = "/tmp/qel_jsonroundtrip_XXXXXX";
    // mkdtemp rewrites the XXXXXX in pattern and creates the directory, so pattern then names it
    // for the file path and the cleanup.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string path = std::string(pattern) + "/doc.json";
    RandomDocuments docs(54321, true);
    for (int i = 0; i < 200; ++i) {
        JsonValue original = docs.document();
        for (bool compact : {false, true}) {
            // Every document overwrites the same file.
            original.writeToFile(path, compact, qel::throwOnError);
            JsonValue back;
            back.parseFile(path, qel::throwOnError);
            ASSERT_EQ(back, original) << original.toString(compact);
            ASSERT_EQ(back.toString(compact), original.toString(compact));
        }
    }
    // The directory is quoted for the shell; system returns 0 when the command exits successfully.
    std::string cmd = std::string("rm -rf '") + pattern + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(JsonRoundTripTest, NonFiniteNumbersReadBackAsNull) {
    JsonValue v;
    v["inf"] = HUGE_VAL;
    v["nan"] = std::nan("");
    JsonValue back;
    // Whatever toString writes for these values must parse without error and give null for both
    // keys.
    back.parse(v.toString().c_str(), qel::throwOnError);
    EXPECT_TRUE(back["inf"].isNull());
    EXPECT_TRUE(back["nan"].isNull());
}

}  // namespace

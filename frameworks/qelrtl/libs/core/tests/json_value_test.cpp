/*
 * Exercises qel::JsonValue through its public interface: kind queries, typed and defaulted
 * accessors, require checks on misuse, read-only versus inserting lookups, object key order,
 * resize, assignment and move rules, equality, stable element addresses while containers grow,
 * object iteration, and teardown of very deep trees. Most tests build a value, act on it, and
 * compare against expectations written in the test. One test replays random edits against std::map
 * and std::vector models and checks the value against them after each round. expectRequire catches
 * qel::require_failed and matches the start of its condition text, which ties each misuse to the
 * exact check and the function that rejects it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "error.h"
#include "json/jsonvalue.h"
#include "require.h"

namespace {

using qel::JsonValue;

// Keys of an object in iteration order.
std::vector<std::string> keysOf(const JsonValue& v) {
    std::vector<std::string> keys;
    // beginObject and endObject fail a require check on anything but an object, so callers must
    // pass an object; the order returned is the object's own, which the ordering test expects to
    // be unsigned byte order.
    for (JsonValue::ConstObjectIterator it = v.beginObject(); it != v.endObject(); ++it) {
        keys.push_back(it->first);
    }
    return keys;
}

TEST(JsonValueTest, KindsAndAccessors) {
    // Each row names the kind that typeAsString must report, and the is* checks below derive from
    // that same name, so exactly one predicate is expected true per row.
    struct Case {
        JsonValue value;
        const char* type;
    };
    // The int, unsigned and size_t constructors all yield the number kind; the two string rows
    // cover a short string and a 40-byte one.
    const Case cases[] = {
        {JsonValue(), "null"},         {JsonValue(true), "boolean"},
        {JsonValue(2.5), "number"},    {JsonValue(-3), "number"},
        {JsonValue(7u), "number"},     {JsonValue(size_t(9)), "number"},
        {JsonValue("text"), "string"}, {JsonValue(std::string(40, 'x')), "string"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.value.typeAsString(), c.type);
        EXPECT_EQ(c.value.isNull(), std::string(c.type) == "null");
        EXPECT_EQ(c.value.isBoolean(), std::string(c.type) == "boolean");
        EXPECT_EQ(c.value.isNumber(), std::string(c.type) == "number");
        EXPECT_EQ(c.value.isString(), std::string(c.type) == "string");
        // None of the scalar constructors may produce a container.
        EXPECT_FALSE(c.value.isArray());
        EXPECT_FALSE(c.value.isObject());
    }
    // Integers are held as doubles, so -3 comes back from number() as -3.0.
    EXPECT_EQ(JsonValue(-3).number(), -3.0);
    EXPECT_EQ(JsonValue(size_t(9)).number(), 9.0);
    EXPECT_TRUE(JsonValue(true).boolean());
    // Strings up to 14 bytes live inside the value, longer ones outside.
    for (size_t n : {0u, 1u, 13u, 14u, 15u, 100u}) {
        std::string s(n, 'q');
        EXPECT_EQ(std::string(JsonValue(s).string()), s) << n;
        EXPECT_EQ(std::string(JsonValue(s.c_str()).string()), s) << n;
    }
}

// The argument is returned only when the value has another kind; a value of the matching kind
// returns its own content, so false wins over the default true.
TEST(JsonValueTest, DefaultsForOtherKinds) {
    EXPECT_EQ(JsonValue("s").number(7), 7);
    EXPECT_STREQ(JsonValue(1.0).string("def"), "def");
    EXPECT_TRUE(JsonValue().boolean(true));
    EXPECT_EQ(JsonValue(4.0).number(7), 4);
    EXPECT_STREQ(JsonValue("s").string("def"), "s");
    EXPECT_FALSE(JsonValue(false).boolean(true));
}

// The text is taken as a C string: with the bytes a, zero, b, everything from the zero byte on is
// dropped, so the value equals one built from "a".
TEST(JsonValueTest, StringStopsAtZeroByte) {
    std::string s("a\0b", 3);
    EXPECT_STREQ(JsonValue(s).string(), "a");
    EXPECT_EQ(JsonValue(s), JsonValue("a"));
}

// Expects `f` to fail a require check with this condition in this function.
void expectRequire(const std::function<void()>& f, const std::string& condition, const std::string& function,
                   const std::string& message = "") {
    // f must throw; returning normally records a failure instead.
    try {
        f();
        ADD_FAILURE() << "no require failure for " << condition;
    } catch (const qel::require_failed& e) {
        // rfind at position 0 only matches a prefix, so the condition and the function are checked
        // exactly while the file name after "file: " is not compared.
        EXPECT_EQ(e.conditionText().rfind("cond: (" + condition + ") in " + function + ", file: ", 0), 0u)
            << e.conditionText();
        EXPECT_EQ(e.message(), message);
    }
}

// Each call breaks a precondition and must be refused by the named check in the named function;
// size on a scalar fails with the condition false and a message that names the value's kind.
TEST(JsonValueTest, MisuseFailsRequireChecks) {
    JsonValue number(1.0);
    JsonValue boolean(true);
    JsonValue object;
    object["k"] = 1.0;
    JsonValue emptyArray;
    emptyArray.setArray();
    const char* nullText = nullptr;
    expectRequire([&] { boolean.number(); }, "isNumber()", "number");
    expectRequire([&] { number.boolean(); }, "isBoolean()", "boolean");
    expectRequire([&] { number.string(); }, "isString()", "string");
    expectRequire([&] { JsonValue().size(); }, "false", "size",
                  "size method is not valid on values of type null");
    expectRequire([&] { number.size(); }, "false", "size",
                  "size method is not valid on values of type number");
    // front and back share one check, so an empty array and a non-array trip the same condition.
    expectRequire([&] { emptyArray.front(); }, "isArray() && !p->vu.a->empty()", "front");
    expectRequire([&] { number.back(); }, "isArray() && !p->vu.a->empty()", "back");
    expectRequire([&] { boolean["k"]; }, "isObject()", "operator[]");
    // Index lookup is allowed on arrays and on null, which it promotes, but not on objects.
    expectRequire([&] { object[size_t(0)]; }, "isArray() || isNull()", "operator[]");
    expectRequire([&] { object.push_back(1.0); }, "isArray()", "push_back");
    expectRequire([&] { object.resize(2); }, "vt == eArray", "resize");
    expectRequire([&] { number.beginObject(); }, "isObject()", "beginObject");
    expectRequire([&] { emptyArray.endObject(); }, "isObject()", "endObject");
    // Both the const char* constructor and the assignment reject a null pointer.
    expectRequire([&] { JsonValue v(nullText); }, "s != NULL", "JsonValue");
    expectRequire([&] { number = nullText; }, "s != NULL", "operator=");
    // A negative int index is refused by element's check rather than being turned into a huge
    // size_t.
    expectRequire([&] { emptyArray[-1]; }, "index >= 0", "element");
    // The last index of an empty array wraps to the largest size_t; growing
    // to one past it would wrap to nothing.
    JsonValue pair;
    pair.push_back(1.0);
    pair.push_back(2.0);
    // Growth past the representable size throws std::length_error instead of failing a require
    // check, for an empty array, for a two-element array, and for a null that would otherwise be
    // promoted.
    EXPECT_THROW(emptyArray[emptyArray.size() - 1], std::length_error);
    EXPECT_THROW(pair[std::numeric_limits<size_t>::max()], std::length_error);
    JsonValue null;
    EXPECT_THROW(null[std::numeric_limits<size_t>::max()], std::length_error);
    EXPECT_TRUE(null.isNull());
    // Nothing changed by the failures.
    EXPECT_EQ(number, JsonValue(1.0));
    EXPECT_EQ(object.size(), 1u);
    EXPECT_EQ(emptyArray.size(), 0u);
    EXPECT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair.back().number(), 2.0);
}

TEST(JsonValueTest, PushingANullStringLeavesThePromotedArray) {
    // push_back on null first turns v into an empty array, then constructing the element from a
    // null pointer fails inside JsonValue's constructor; the promotion is not undone, so v stays
    // an empty array.
    JsonValue v;
    const char* nullText = nullptr;
    expectRequire([&] { v.push_back(nullText); }, "s != NULL", "JsonValue");
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v.size(), 0u);
}

TEST(JsonValueTest, ReadOnlyLookupsNeverChangeAnything) {
    // On a const value, a missing key, a lookup on the wrong kind, or an index out of range
    // returns a reference to the shared JsonValue::nullValue and inserts nothing; the address
    // comparisons prove that exact object is returned.
    JsonValue object;
    object["a"] = 1.0;
    const JsonValue& c = object;
    EXPECT_EQ(&c["missing"], &JsonValue::nullValue);
    EXPECT_EQ(c.size(), 1u);
    const JsonValue text("s");
    EXPECT_EQ(&text["a"], &JsonValue::nullValue);
    EXPECT_EQ(&text[size_t(0)], &JsonValue::nullValue);
    JsonValue array;
    array.setArray();
    const JsonValue& ca = array;
    // Index 3 past the end reads as null without growing the array, as the size check below
    // confirms.
    EXPECT_TRUE(ca[3].isNull());
    // Unlike the non-const emptyArray[-1] above, a negative index on a const array does not fail a
    // require check and yields nullValue.
    EXPECT_EQ(&ca[-1], &JsonValue::nullValue);
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(c[std::string("a")].number(), 1.0);
}

TEST(JsonValueTest, InsertingLookupsPromoteNull) {
    // Non-const lookups create what they reach: a key on null makes an object holding that key
    // with a null value.
    JsonValue v;
    EXPECT_TRUE(v["key"].isNull());
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(keysOf(v), std::vector<std::string>{"key"});

    JsonValue a;
    a.setArray();
    // Index 3 on an empty array grows it to four elements, indices 0 through 3.
    EXPECT_TRUE(a[3].isNull());
    EXPECT_EQ(a.size(), 4u);
    JsonValue b;
    // Index 0 on null makes a one-element array.
    b[0] = "x";
    EXPECT_EQ(b.size(), 1u);
    EXPECT_STREQ(b.front().string(), "x");

    JsonValue p;
    p.push_back(1);
    ASSERT_TRUE(p.isArray());
    EXPECT_EQ(p.size(), 1u);
    EXPECT_EQ(p.back().number(), 1.0);
}

TEST(JsonValueTest, ObjectKeysInUnsignedByteOrderLastValueWins) {
    // Keys sort by unsigned byte value: "" comes first, "B" (0x42) before "a" (0x61), "a" before
    // its extension "ab", and the key starting with byte 0xc3 last because bytes above 0x7f count
    // as large. Writing "a" twice keeps one entry, so seven assignments leave six keys and the
    // later value 4 wins.
    JsonValue v;
    v["b"] = 1.0;
    v["a"] = 2.0;
    v["B"] = 3.0;
    v["a"] = 4.0;
    v["\xc3\xa9"] = 5.0;
    v["ab"] = 6.0;
    v[""] = 7.0;
    EXPECT_EQ(keysOf(v), (std::vector<std::string>{"", "B", "a", "ab", "b", "\xc3\xa9"}));
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(v["a"].number(), 4.0);
}

TEST(JsonValueTest, ResizeKeepsAndCopies) {
    // Shrinking drops elements from the end and ignores the fill, so v[1] keeps 2.
    JsonValue v;
    v.push_back(1);
    v.push_back(2);
    v.push_back(3);
    v.resize(2, "fill");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].number(), 2.0);

    JsonValue one;
    one.push_back(1);
    JsonValue fill;
    fill["x"] = 1.0;
    // Growing copies the fill deeply into each new slot: editing one[1] afterwards leaves fill
    // unchanged.
    one.resize(2, fill);
    ASSERT_EQ(one.size(), 2u);
    one[1]["x"] = 9.0;
    EXPECT_EQ(fill["x"].number(), 1.0);
    EXPECT_EQ(one[1]["x"].number(), 9.0);

    JsonValue n;
    // resize on null makes an array; growing from 3 to 5 fills only indices 3 and 4, and resize(0)
    // empties it.
    n.resize(3, true);
    EXPECT_EQ(n.size(), 3u);
    EXPECT_TRUE(n[2].boolean());
    n.resize(5, 2);
    EXPECT_EQ(n[4].number(), 2.0);
    n.resize(0);
    EXPECT_EQ(n.size(), 0u);
    // The fill may be an element of the array itself.
    JsonValue self;
    self.push_back("e");
    // self[0] refers into the array being grown from 1 to 40 elements; resize must still copy "e"
    // into all 39 new slots.
    self.resize(40, self[0]);
    EXPECT_STREQ(self[39].string(), "e");
}

TEST(JsonValueTest, AssignmentsAndTheSharedNull) {
    // Self-assignment keeps the content. Assignments through a const_cast to JsonValue::nullValue
    // must leave it null, because const lookups hand out that object.
    JsonValue v;
    v["a"] = "x";
    JsonValue& self = v;
    v = self;
    EXPECT_STREQ(v["a"].string(), "x");
    JsonValue& shared = const_cast<JsonValue&>(JsonValue::nullValue);
    shared = v;
    shared = true;
    shared = 2.0;
    shared = "s";
    shared = JsonValue(1.0);
    EXPECT_TRUE(JsonValue::nullValue.isNull());
    // A value assigned from its own content or its own member.
    JsonValue s(std::string(30, 'z'));
    // s.string() points into s's own 30-byte text stored outside the value, so the assignment must
    // copy it before releasing the old text.
    s = s.string();
    EXPECT_EQ(std::string(s.string()), std::string(30, 'z'));
    JsonValue tree;
    tree["inner"]["x"] = 1.0;
    tree = tree["inner"];
    EXPECT_EQ(tree["x"].number(), 1.0);
    JsonValue moved;
    moved["inner"]["y"] = 2.0;
    moved = std::move(moved["inner"]);
    EXPECT_EQ(moved["y"].number(), 2.0);
}

TEST(JsonValueTest, CopiesAreDeepMovesAreCheap) {
    // Copying duplicates the nested list, so changing b leaves a's long string intact and makes
    // the two unequal; move construction and swap with a null leave the source null.
    JsonValue a;
    a["list"].push_back("long string that lives outside the value");
    a["list"].push_back(1);
    JsonValue b(a);
    EXPECT_EQ(a, b);
    b["list"][0] = "changed";
    EXPECT_STREQ(a["list"][0].string(), "long string that lives outside the value");
    EXPECT_NE(a, b);
    JsonValue c(std::move(b));
    EXPECT_TRUE(b.isNull());
    EXPECT_STREQ(c["list"][0].string(), "changed");
    JsonValue d;
    d.swap(c);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(d["list"].size(), 2u);
}

TEST(JsonValueTest, Equality) {
    // Numbers compare as doubles, so 0.0 and -0.0 under the same key are equal; a kind difference
    // (a number against a numeric string, null against false) or a length difference makes values
    // unequal.
    JsonValue a;
    a["x"] = 0.0;
    JsonValue b;
    b["x"] = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_NE(JsonValue(1.0), JsonValue("1"));
    EXPECT_NE(JsonValue(), JsonValue(false));
    EXPECT_EQ(JsonValue(std::string(20, 'a')), JsonValue(std::string(20, 'a')));
    JsonValue one;
    one.push_back(1);
    JsonValue two;
    two.push_back(1);
    two.push_back(2);
    EXPECT_NE(one, two);
}

TEST(JsonValueTest, ReferencesStayValidWhileGrowing) {
    JsonValue array;
    array.push_back("first");
    // A reference to element 0 taken before 5000 pushes must still reach element 0 afterwards, so
    // growth cannot move existing elements; the object half checks the same for member addresses
    // across 2000 insertions.
    JsonValue& first = array[0];
    for (int i = 0; i < 5000; ++i) {
        array.push_back(i);
    }
    first = "changed";
    EXPECT_STREQ(array[0].string(), "changed");

    JsonValue object;
    JsonValue& m = object["m"];
    std::vector<JsonValue*> refs;
    for (int i = 0; i < 2000; ++i) {
        // Keys in an order that does not follow the sort order.
        std::string key = std::to_string((i * 7919) % 2000);
        // 7919 shares no factor with 2000, so i * 7919 % 2000 visits each of 0 through 1999 once
        // and every step inserts a new key: i = 1 gives "1919", i = 2 gives "1838".
        refs.push_back(&object[key.c_str()]);
        *refs.back() = key.c_str();
    }
    m = 5.0;
    EXPECT_EQ(object["m"].number(), 5.0);
    for (JsonValue* r : refs) {
        // Each member holds its own key as its string, so looking it up by that string must return
        // the address captured when it was inserted.
        EXPECT_EQ(&object[r->string()], r);
    }
}

TEST(JsonValueTest, ObjectIteratorsWalkAndModify) {
    // Writes through ObjectIterator's second change the stored values; iteration starts at "a"
    // even though "b" was inserted first, and an empty object has begin equal to end.
    JsonValue v;
    v["b"] = 2.0;
    v["a"] = 1.0;
    for (JsonValue::ObjectIterator it = v.beginObject(); it != v.endObject(); ++it) {
        it->second = it->second.number() * 10;
    }
    EXPECT_EQ(v["a"].number(), 10.0);
    EXPECT_EQ(v["b"].number(), 20.0);
    const JsonValue& c = v;
    JsonValue::ConstObjectIterator it = c.beginObject();
    EXPECT_EQ((*it).first, "a");
    ++it;
    EXPECT_EQ(it->first, "b");
    ++it;
    EXPECT_TRUE(it == c.endObject());
    JsonValue empty;
    empty.setObject();
    EXPECT_TRUE(empty.beginObject() == empty.endObject());
}

// Random edits against std::map / std::vector models catch slips in the
// segmented storage and the key order index.
TEST(JsonValueTest, MatchesSimpleModelsUnderRandomEdits) {
    // The fixed seed makes all 50 rounds reproducible.
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        JsonValue object;
        object.setObject();
        std::map<std::string, double> model;
        JsonValue array;
        array.setArray();
        std::vector<double> list;
        // Each round runs 1 to 400 steps over only 200 possible keys, so keys repeat and
        // overwrite.
        int steps = 1 + static_cast<int>(rng() % 400);
        for (int i = 0; i < steps; ++i) {
            std::string key = std::to_string(rng() % 200);
            double n = static_cast<double>(rng() % 1000);
            object[key.c_str()] = n;
            model[key] = n;
            switch (rng() % 4) {
                case 0:
                    array.push_back(n);
                    list.push_back(n);
                    break;
                case 1: {
                    // Lengths 0 to 299 make resize both shrink and grow the array, filling new
                    // slots with n.
                    size_t length = rng() % 300;
                    array.resize(length, n);
                    list.resize(length, n);
                    break;
                }
                default:
                    // rng() % list.size() would divide by zero on an empty list, so index writes
                    // are skipped then.
                    if (!list.empty()) {
                        size_t at = rng() % list.size();
                        array[at] = n + 1;
                        list[at] = n + 1;
                    }
            }
        }
        // std::map iterates keys in sorted order as the object does, so walking both in step
        // checks key order as well as values.
        ASSERT_EQ(object.size(), model.size());
        auto it = object.beginObject();
        for (const auto& kv : model) {
            ASSERT_EQ(it->first, kv.first);
            ASSERT_EQ(it->second.number(), kv.second);
            ++it;
        }
        ASSERT_EQ(array.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_EQ(array[i].number(), list[i]);
        }
        // A copy of the heavily edited object must compare equal to it.
        JsonValue copy(object);
        ASSERT_EQ(copy, object);
    }
}

// Read containers of plain values are freed without a look at their
// slots; every way of changing a slot must end that, or what the change put
// there leaks (the sanitizer build reports it).
TEST(JsonValueTest, ChangedReadContainersFreeWhatTheyNowHold) {
    // The text is longer than 14 bytes, so each change stores it outside the value, where it must
    // later be freed.
    const std::string longText = "a string too long to live inside the value";
    const std::string quoted = "\"" + longText + "\"";
    struct Case {
        const char* text;
        std::function<void(JsonValue&)> change;
        std::string expected;
    };
    // Each case parses a small document and then changes one slot by a different route (index,
    // front, back, push_back, resize, nested index, reference assignment, new key, iterator)
    // before comparing the compact text.
    const Case cases[] = {
        {"[1, 2]", [&](JsonValue& v) { v[1] = longText.c_str(); }, "[1," + quoted + "]"},
        {"[1, 2]", [&](JsonValue& v) { v.front() = longText.c_str(); }, "[" + quoted + ",2]"},
        {"[1, 2]", [&](JsonValue& v) { v.back().setNull(), v.back()["k"] = 3; }, "[1,{\"k\":3}]"},
        {"[1, 2]", [&](JsonValue& v) { v.push_back(longText.c_str()); }, "[1,2," + quoted + "]"},
        {"[1]", [&](JsonValue& v) { v.resize(3, longText.c_str()); }, "[1," + quoted + "," + quoted + "]"},
        {"[[1, 2]]", [&](JsonValue& v) { v[0][0] = longText.c_str(); }, "[[" + quoted + ",2]]"},
        {"[1, 2]",
         [&](JsonValue& v) {
             JsonValue& e = v[0];
             e = JsonValue(longText);
         },
         "[" + quoted + ",2]"},
        {"{\"a\": 1}", [&](JsonValue& v) { v["a"] = longText.c_str(); }, "{\"a\":" + quoted + "}"},
        {"{\"a\": 1}",
         [&](JsonValue& v) {
             // The first lookup leaves "a" untouched at 1; the second inserts the long key with a
             // nested object, which sorts after "a".
             v["a"];
             v[longText]["b"] = 2;
         },
         "{\"a\":1,\"" + longText + "\":{\"b\":2}}"},
        {"{\"a\": 1}", [&](JsonValue& v) { v.beginObject()->second = longText.c_str(); },
         "{\"a\":" + quoted + "}"},
        {"{\"b\": {\"c\": [1]}}", [&](JsonValue& v) { v["b"]["c"].push_back(longText.c_str()); },
         "{\"b\":{\"c\":[1," + quoted + "]}}"},
    };
    for (const Case& c : cases) {
        JsonValue v;
        // throwOnError makes a parse failure throw instead of being reported through an error
        // object.
        v.parse(c.text, qel::throwOnError);
        c.change(v);
        EXPECT_EQ(v.toString(true), c.expected) << c.text;
        // Moved on before being freed: the mark travels with the container.
        JsonValue moved(std::move(v));
        // A copy of the moved value must equal it.
        JsonValue copy(moved);
        EXPECT_EQ(copy, moved) << c.text;
    }
}

TEST(JsonValueTest, DestroyingVeryDeepValuesDoesNotRecurse) {
    // setNull must tear down a million nested levels, so freeing cannot use one call frame per
    // level.
    JsonValue arrays;
    JsonValue* cur = &arrays;
    for (int i = 0; i < 1000000; ++i) {
        cur = &(*cur)[0];
    }
    *cur = "bottom";
    arrays.setNull();
    EXPECT_TRUE(arrays.isNull());

    JsonValue objects;
    // The second chain alternates the keys "b" (i = 0) and "a" with one-element arrays between,
    // and is freed by the destructor when objects goes out of scope, not by setNull.
    cur = &objects;
    for (int i = 0; i < 1000000; ++i) {
        cur = &(*cur)[i % 2 ? "a" : "b"];
        cur->push_back(JsonValue());
        cur = &(*cur)[0];
    }
}

}  // namespace

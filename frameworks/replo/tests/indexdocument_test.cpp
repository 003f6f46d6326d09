/*
 * Checks the size-bounded stream buffer that collects index text and the parser that turns that
 * text into a JSON value, including that a refused text leaves the target document as it was.
 */
#include "indexdocument.h"
#include "json/jsonvalue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

TEST(IndexDocument, SinkRefusesWritesPastItsLimit) {
    replo::detail::IndexSink sink(10);
    std::ostream out(&sink);
    out << "0123456789";
    EXPECT_TRUE(out);
    EXPECT_FALSE(sink.overflowed());
    // The eleventh byte passes the limit of 10: the stream goes bad, the sink records the
    // overflow, and its text keeps only the first ten bytes.
    out << "x";
    EXPECT_FALSE(out);
    EXPECT_TRUE(sink.overflowed());
    EXPECT_EQ(sink.text(), "0123456789");
}

TEST(IndexDocument, ParsesIndexesAndRefusesDeepOrBrokenText) {
    qel::JsonValue root;
    ASSERT_TRUE(replo::detail::parseIndexDocument("{\"version\":4,\"files\":{\"required\":[]}}", root));
    EXPECT_EQ(root["version"].number(), 4.0);

    EXPECT_FALSE(replo::detail::parseIndexDocument("{\"version\":", root));
    // Five thousand nested arrays balance, yet the parser refuses them for their depth.
    EXPECT_FALSE(replo::detail::parseIndexDocument(std::string(5000, '[') + std::string(5000, ']'), root));
    // A refused text leaves the document as it was.
    EXPECT_EQ(root["version"].number(), 4.0);
}

}  // namespace

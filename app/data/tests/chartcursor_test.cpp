/*
 * Exercises ChartCursor, which exposes a chart as rows: first the domain series, then each value
 * series. Each row holds its samples packed as a blob of 8-byte little-endian doubles. The tests
 * check the packing byte for byte, the rows and their column types, and the reset notifications
 * sent to a callback. They also cover reads outside the rows and how close() releases the cursor's
 * reference to itself.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chartcursor.h"
#include "cursortestsupport.h"

using datatest::expectColumns;
using datatest::RecordingCallback;
using datatest::stringAt;

namespace {

tfw::Samples series(const std::string& name, std::vector<double> values) {
    tfw::Samples samples;
    samples.name = name;
    samples.values = std::move(values);
    return samples;
}

// Three value series of differing lengths, one of them empty, so rows with 5, 3 and 0 samples are
// all read.
tfw::Chart sampleChart() {
    tfw::Chart chart;
    chart.chart_id = "fps_chart";
    chart.domain_axis = "Time axis";
    chart.sample_axis = "Frames per second";
    chart.domain = series("time", {0, 1, 2, 3, 4});
    chart.values = {series("fps", {60, 59.5, 58, 61, 60}), series("cpu", {1, 2, 3}), series("empty", {})};
    return chart;
}

std::shared_ptr<ChartCursor> makeChartCursor() {
    auto cursor = std::make_shared<ChartCursor>();
    // The cursor holds a shared pointer to itself, so it stays alive after the test drops its own
    // pointer, until close() releases that reference.
    cursor->self = cursor->shared_from_this();
    return cursor;
}

// Decodes a blob by its documented layout, independent of the host's order.
std::vector<double> unpack(const std::string& blob) {
    std::vector<double> values;
    // Only whole 8-byte groups are read; bytes are gathered from the group's last to its first, so
    // the first byte lands lowest, as little-endian order requires.
    for (size_t offset = 0; offset + 8 <= blob.size(); offset += 8) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) {
            bits = (bits << 8) | static_cast<unsigned char>(blob[offset + i]);
        }
        double value = 0;
        // memcpy reinterprets the assembled 64 bits as a double without breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    return values;
}

TEST(ChartCursorTest, BlobsAreLittleEndianDoubles) {
    struct Case {
        double value;
        const char* bytes;
    };
    const Case cases[] = {
        {1.0, "\x00\x00\x00\x00\x00\x00\xF0\x3F"},
        {-2.0, "\x00\x00\x00\x00\x00\x00\x00\xC0"},
        {0.5, "\x00\x00\x00\x00\x00\x00\xE0\x3F"},
        {60.0, "\x00\x00\x00\x00\x00\x00\x4E\x40"},
        {0.1, "\x9A\x99\x99\x99\x99\x99\xB9\x3F"},
        {std::numeric_limits<double>::infinity(), "\x00\x00\x00\x00\x00\x00\xF0\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each value must pack to exactly the eight listed bytes; the length 8 is given because
        // the bytes hold zeros.
        EXPECT_EQ(packDoubles({c.value}), std::string(c.bytes, 8));
    }
    EXPECT_EQ(packDoubles({}), "");
    EXPECT_EQ(packDoubles({1.0, -2.0}), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F"
                                                    "\x00\x00\x00\x00\x00\x00\x00\xC0",
                                                    16));
}

TEST(ChartCursorTest, RowsOfAChart) {
    auto cursor = makeChartCursor();
    cursor->setChart(sampleChart());
    // One domain row plus three value series gives 4 rows.
    EXPECT_EQ(cursor->getCount(), 4);
    ASSERT_TRUE(cursor->moveToPosition(0));
    expectColumns(*cursor, {{"_id", CellType::Integer},
                            {"title", CellType::String},
                            {"data", CellType::Blob},
                            {"metric", CellType::String},
                            {"unit", CellType::Null}});

    struct Expected {
        const char* title;
        const char* metric;
        std::vector<double> values;
    };
    // The domain row's metric is its own series name; every value row takes the chart's sample
    // axis.
    const Expected expected[] = {
        {"time", "time", {0, 1, 2, 3, 4}},
        {"fps", "Frames per second", {60, 59.5, 58, 61, 60}},
        {"cpu", "Frames per second", {1, 2, 3}},
        {"empty", "Frames per second", {}},
    };
    std::vector<int64_t> ids;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(cursor->moveToPosition(row));
        EXPECT_EQ(stringAt(*cursor, 1), expected[row].title);
        EXPECT_EQ(stringAt(*cursor, 3), expected[row].metric);
        EXPECT_EQ(cursor->getType(2), static_cast<int>(CellType::Blob));
        const std::string blob = stringAt(*cursor, 2);
        // 8 bytes per sample: 5 samples give 40 bytes, the empty series 0.
        EXPECT_EQ(blob.size(), 8 * expected[row].values.size());
        EXPECT_EQ(unpack(blob), expected[row].values);
        EXPECT_TRUE(cursor->isNull(4));
        EXPECT_EQ(stringAt(*cursor, 4), "");
        EXPECT_EQ(cursor->getDouble(2), 0.0) << "a blob is no number";
        ids.push_back(cursor->getLong(0));
    }
    // Neighbouring rows must not share an id.
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], ids[i - 1]);
    }
    cursor->close();
}

TEST(ChartCursorTest, EmptyChartHasTheDomainRowOnly) {
    auto cursor = makeChartCursor();
    // With no chart set, the cursor still has its domain row, with an empty blob.
    EXPECT_EQ(cursor->getCount(), 1);
    ASSERT_TRUE(cursor->moveToPosition(0));
    EXPECT_EQ(cursor->getType(0), static_cast<int>(CellType::Integer));
    EXPECT_EQ(cursor->getType(1), static_cast<int>(CellType::String));
    EXPECT_EQ(cursor->getType(2), static_cast<int>(CellType::Blob));
    EXPECT_EQ(stringAt(*cursor, 2), "");
    EXPECT_EQ(cursor->getType(3), static_cast<int>(CellType::String));
    EXPECT_TRUE(cursor->isNull(4));
    EXPECT_FALSE(cursor->moveToPosition(1));
    cursor->close();
}

TEST(ChartCursorTest, BlobBytesMayHoldZeros) {
    auto cursor = makeChartCursor();
    tfw::Chart chart;
    chart.domain = series("x", {0.0, 1.0});
    cursor->setChart(chart);
    cursor->moveToPosition(0);
    const char* data = nullptr;
    size_t length = 0;
    // The length comes back through the out-parameter as well as the return value; 0.0 packs to
    // eight zero bytes, so a NUL-terminated read would stop at the first one.
    EXPECT_EQ(cursor->getString(2, &data, &length), 16u);
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(std::string(data, length), packDoubles({0.0, 1.0}));
    cursor->close();
}

TEST(ChartCursorTest, SetChartAlwaysReportsAReset) {
    auto cursor = makeChartCursor();
    RecordingCallback callback;
    cursor->setCallback(&callback);
    cursor->setChart(sampleChart());
    cursor->setChart(sampleChart());
    // Setting a chart reports a reset each time, even when the new chart equals the old one.
    EXPECT_EQ(callback.events, (std::vector<std::string>{"aboutToReset", "reset", "aboutToReset", "reset"}));

    cursor->setCallback(nullptr);
    tfw::Chart other;
    other.values = {series("one", {1})};
    cursor->setChart(other);
    // With the callback removed no events arrive, yet the chart still changes: one domain row plus
    // one series gives 2 rows.
    EXPECT_EQ(callback.events.size(), 4u);
    EXPECT_EQ(cursor->getCount(), 2);
    cursor->close();
}

TEST(ChartCursorTest, ReadsOutsideTheRowsThrow) {
    auto cursor = makeChartCursor();
    tfw::Chart chart;
    chart.values = {series("one", {1})};
    cursor->setChart(chart);
    // Only rows 0 and 1 exist; 2 and 3 lie past the end, -1 and INT_MIN before the start.
    for (int position : {2, 3, -1, INT_MIN}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(cursor->moveToPosition(position));
        const char* data = nullptr;
        size_t length = 0;
        // After a failed move the cursor sits outside the rows, so every getter throws instead of
        // reading.
        EXPECT_THROW(cursor->getType(0), std::out_of_range);
        EXPECT_THROW(cursor->getLong(4), std::out_of_range);
        EXPECT_THROW(cursor->getString(1, &data, &length), std::out_of_range);
        EXPECT_THROW(cursor->isNull(4), std::out_of_range);
    }
    cursor->close();
}

TEST(ChartCursorTest, CloseReleasesTheLastReference) {
    auto cursor = makeChartCursor();
    std::weak_ptr<ChartCursor> watch = cursor;
    ChartCursor* raw = cursor.get();
    cursor.reset();
    // The self-reference keeps the cursor alive with no outside owner.
    EXPECT_FALSE(watch.expired());
    raw->close();
    EXPECT_TRUE(watch.expired());
}

}  // namespace

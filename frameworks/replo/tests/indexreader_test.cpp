/*
 * Tests the incremental index reader and the helpers beside it. Text fed in any split must give
 * the same content, entry paths are normalized and checked, broken JSON is refused with a
 * position, and a sink wrapping a reader stops on size or on bad syntax. findPathClash reports
 * duplicates, a path that is another entry's partial file, and a file that is also a directory.
 */
#include "indexreader.h"
#include "indexdocument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using replo::detail::findPathClash;
using replo::detail::IndexContent;
using replo::detail::IndexItem;
using replo::detail::IndexReader;

// Lower-case hex; the upper-case md5 in the index below is expected to come out as this.
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// Feeds text in pieces of step bytes; false when the reader refuses it.
bool readIn(IndexReader& reader, const std::string& text, std::size_t step) {
    // The last piece is shorter: 10 bytes with step 7 go as 7, then 3.
    for (std::size_t at = 0; at < text.size(); at += step) {
        if (!reader.feed(text.data() + at, std::min(step, text.size() - at))) {
            return false;
        }
    }
    // finish() is where text that stops early is refused, as the cut case below shows.
    return reader.finish();
}

TEST(IndexReader, ReadsTheSameIndexWhateverPiecesItArrivesIn) {
    // Only files.required at the top level counts: the decoy under "other" and the optional list
    // add nothing. The comment is accepted. "./a//b.txt" becomes "a/b.txt", the md5 is lowered, a
    // null md5 gives an empty one, and zsize marks an entry compressed.
    const std::string text =
        "{\"version\":4, /* note */ \"stream\":\"s.bin\",\"base\":\"http://h/b/\",\"last_update\":\"today\","
        "\"other\":{\"files\":{\"required\":[{\"path\":\"decoy\"}]}},"
        "\"files\":{\"optional\":[1,2],\"required\":["
        "{\"path\":\"./a//b.txt\",\"md5\":\"" +
        std::string("0123456789ABCDEF0123456789ABCDEF") +
        "\",\"size\":10,\"extra\":[{}]},"
        "{\"path\":\"c\",\"size\":20,\"zsize\":7,\"properties\":\"es31\",\"md5\":null}]}}";
    // The whole text at once, one byte at a time, and pieces of 7 that split tokens across feeds.
    for (const std::size_t step : {text.size(), std::size_t(1), std::size_t(7)}) {
        SCOPED_TRACE(step);
        IndexReader reader("/srv/sync/");
        ASSERT_TRUE(readIn(reader, text, step)) << reader.errorPlace();
        const IndexContent& index = reader.content();
        EXPECT_TRUE(index.rootIsObject);
        EXPECT_EQ(index.version, 4.0);
        EXPECT_EQ(index.stream, "s.bin");
        EXPECT_EQ(index.base, "http://h/b/");
        EXPECT_EQ(index.lastUpdate, "today");
        EXPECT_TRUE(index.hasRequired);
        EXPECT_EQ(index.listed, 2u);
        EXPECT_EQ(index.refusal, "");
        ASSERT_EQ(index.items.size(), 2u);
        EXPECT_EQ(index.items[0].path, "a/b.txt");
        EXPECT_EQ(index.items[0].md5, kMd5);
        EXPECT_EQ(index.items[0].size, 10);
        EXPECT_FALSE(index.items[0].compressed);
        EXPECT_EQ(index.items[1].path, "c");
        EXPECT_EQ(index.items[1].md5, "");
        EXPECT_TRUE(index.items[1].compressed);
        EXPECT_EQ(index.items[1].properties, "es31");
        // totalBytes sums the sizes (10 + 20); totalTransferBytes takes zsize where given (10 + 7
        // = 17).
        EXPECT_EQ(index.totalBytes, 30);
        EXPECT_EQ(index.totalTransferBytes, 17);
    }
}

TEST(IndexReader, TheListStopsAtTheFirstRefusedEntryButCountsAll) {
    IndexReader reader("/srv/sync/");
    // The second entry climbs above the target, so the item list stops after "a". listed still
    // counts all four elements, including the one with no path and the bare 7.
    ASSERT_TRUE(readIn(reader,
                       "{\"version\":3,\"files\":{\"required\":[{\"path\":\"a\",\"size\":1},"
                       "{\"path\":\"x/../../y\",\"size\":1},{\"size\":1},7]}}",
                       5));
    const IndexContent& index = reader.content();
    EXPECT_EQ(index.listed, 4u);
    ASSERT_EQ(index.items.size(), 1u);
    EXPECT_EQ(index.refusal, "Refused entry path: \"x/../../y\"");
}

TEST(IndexReader, RefusesTextThatIsNotJsonAndSaysWhere) {
    IndexReader broken("/srv/sync/");
    // Counting from zero, '{' is byte 0 and the ']' after the comma is byte 13.
    EXPECT_FALSE(readIn(broken, "{\"version\":3,]", 4));
    EXPECT_EQ(broken.errorPlace(), "at byte 13");
    IndexReader cut("/srv/sync/");
    EXPECT_FALSE(readIn(cut, "{\"version\":3,", 4));
    EXPECT_EQ(cut.errorPlace(), "at the end of the text");
    IndexReader deep("/srv/sync/");
    // Balanced but too deep, so it is refused like broken text.
    EXPECT_FALSE(readIn(deep, std::string(5000, '[') + std::string(5000, ']'), 4096));
}

TEST(IndexReader, SinkRefusesWritesPastItsLimitOrNotJson) {
    IndexReader reader("/srv/sync/");
    // Limit 10: "[1, 2, 3]" is 9 bytes, and "45" would make 11, so that write fails.
    replo::detail::IndexSink sink(reader, 10);
    std::ostream out(&sink);
    out << "[1, 2, 3]";
    EXPECT_TRUE(out);
    out << "45";
    EXPECT_FALSE(out);
    EXPECT_TRUE(sink.overflowed());

    IndexReader other("/srv/sync/");
    replo::detail::IndexSink rejecting(other, 100);
    std::ostream text(&rejecting);
    // Within the limit but not JSON: the stream goes bad and the sink reports a rejection, not an
    // overflow.
    text << "{]";
    EXPECT_FALSE(text);
    EXPECT_TRUE(rejecting.rejected());
}

IndexItem entry(const std::string& path, const std::string& md5 = "") {
    IndexItem item;
    item.path = path;
    item.md5 = md5;
    return item;
}

// An entry's partial file is its path, a dot and its md5, or the path and a dot when it has no
// md5. So "a.txt." + kMd5 is free beside md5-less "a.txt", but "name." clashes with "name". The
// mixed-order cases check that names sorting between two clashing paths do not hide the clash.
TEST(IndexReader, PathClashesAreFound) {
    struct {
        std::vector<IndexItem> items;
        std::string clash;
    } cases[] = {
        {{entry("a"), entry("b/a"), entry("a.txt"), entry("a.txt." + kMd5)}, ""},
        {{entry("a/b"), entry("c"), entry("a/b")}, "Entry path listed twice: \"a/b\""},
        {{entry("f." + kMd5), entry("f", kMd5)},
         "Entry path \"f." + kMd5 + "\" is the name of the partial file of entry \"f\""},
        {{entry("name"), entry("name.")},
         "Entry path \"name.\" is the name of the partial file of entry \"name\""},
        {{entry("a/b/c"), entry("a/b")}, "Entry path \"a/b\" is also a directory of entry \"a/b/c\""},
        // Out of order, with names that sort between an entry and its clash.
        {{entry("f." + kMd5), entry("f-1"), entry("f-2"), entry("f-3"), entry("f-4"), entry("f-5"),
          entry("f", kMd5), entry("f+")},
         "Entry path \"f." + kMd5 + "\" is the name of the partial file of entry \"f\""},
        {{entry("a.c/d"), entry("a/b"), entry("a-b"), entry("a"), entry("a.c")},
         "Entry path \"a\" is also a directory of entry \"a/b\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findPathClash(c.items), c.clash);
    }
}

}  // namespace

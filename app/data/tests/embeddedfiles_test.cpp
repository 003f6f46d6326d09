// Before the first synchronisation the table is the program's only copy of
// its descriptors, test lists and translations: a wrong order, a lost
// terminator or a stale copy of a file would show only when a run fails.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "embeddedfiles.h"

namespace {

// The exact order the table must have, which is not sorted. There are 46 entries: 34 descriptors,
// 8 translations and 4 test lists, so index 46 is the end marker.
const std::vector<std::string> kNames = {
    "config/gl_nightgrid.json",
    "config/gl_fernwood.json",
    "config/gl_4.json",
    "config/gl_blending.json",
    "config/gl_alu.json",
    "config/gl_nightgrid_off.json",
    "config/gl_nightgrid311_fixed_wqhd_off.json",
    "config/gl_fernwood_fixed_off.json",
    "config/gl_fill2.json",
    "config/gl_fill.json",
    "config/gl_nightgrid31_off.json",
    "config/gl_fernwood_qmatch.json",
    "config/gl_driver2.json",
    "config/gl_driver_off.json",
    "config/gl_alu_off.json",
    "config/gl_nightgrid_fixed_off.json",
    "config/gl_4_fixed_off.json",
    "config/gl_nightgrid311_wqhd_off.json",
    "config/gl_alu2_off.json",
    "config/gl_fernwood_battery.json",
    "config/gl_fill_off.json",
    "config/gl_tess.json",
    "config/gl_fernwood_qmatch_highp.json",
    "config/gl_driver2_off.json",
    "config/gl_tess_off.json",
    "config/gl_fill2_off.json",
    "config/gl_blending_off.json",
    "config/gl_fernwood_off.json",
    "config/gl_nightgrid31_battery.json",
    "config/gl_nightgrid31_fixed_off.json",
    "config/gl_driver.json",
    "config/gl_alu2.json",
    "config/gl_nightgrid31.json",
    "config/gl_4_off.json",
    "localization/strings_de.xml",
    "localization/strings_es-AR.xml",
    "localization/strings_ja.xml",
    "localization/strings_en.xml",
    "localization/strings_ru.xml",
    "localization/strings_zh.xml",
    "localization/strings_pt-BR.xml",
    "localization/strings_zh-TW.xml",
    "testlist_3.1.json",
    "testlist_3.0.json",
    "testlist_4.0.json",
    "testlist_2.0.json",
};

// Opened in binary mode so line endings are not translated before the byte comparison. A file that
// cannot be opened records a failure and yields empty text.
std::string fileOnDisk(const std::string& name) {
    std::ifstream in(std::string(VISTREL_DATA_FILES_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(EmbeddedFilesTest, TableHoldsTheFilesInTheirFixedOrderThenTheEndMarker) {
    // ASSERT so the loop below never asks for an index past the table's end.
    ASSERT_EQ(getEmbeddedResourceCount(), static_cast<int>(kNames.size()));
    for (size_t i = 0; i < kNames.size(); ++i) {
        EXPECT_EQ(getEmbeddedResourceName(static_cast<int>(i)), kNames[i]) << "index " << i;
    }
    // Index 46 equals kNames.size(). The end marker has a null name, null data and size -1.
    EXPECT_EQ(getEmbeddedResourceName(46), nullptr);
    EXPECT_EQ(embeddedResources[46].data, nullptr);
    EXPECT_EQ(embeddedResources[46].size, -1);
}

// The loop covers the eight localization files as well: they are edited in
// the source tree and must reach the program byte for byte.
TEST(EmbeddedFilesTest, EveryEntryHoldsItsFileFromDiskFollowedByOneZeroByte) {
    for (int i = 0; i < getEmbeddedResourceCount(); ++i) {
        const EmbeddedResource& entry = embeddedResources[i];
        SCOPED_TRACE(entry.name);
        const std::string expected = fileOnDisk(entry.name);
        // ASSERT because the comparison below builds a string of `entry.size` bytes from the
        // entry's data.
        ASSERT_EQ(entry.size, static_cast<int>(expected.size()));
        const char* bytes = static_cast<const char*>(entry.data);
        EXPECT_EQ(std::string(bytes, entry.size), expected);
        // Reads one byte past the counted size: each entry must end with a zero byte so its data
        // can also be used as a C string.
        EXPECT_EQ(bytes[entry.size], '\0');

        // -2 differs from every real size and from the end marker's -1, so a lookup that never
        // writes the size is caught.
        int size = -2;
        EXPECT_EQ(findEmbeddedResource(entry.name, &size), entry.data);
        EXPECT_EQ(size, entry.size);
    }
}

TEST(EmbeddedFilesTest, LookupWithoutSizePointerFindsTheFile) {
    // A null size pointer is accepted and only the data is returned.
    const void* data = findEmbeddedResource("testlist_2.0.json", nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<const char*>(data)[0], '{');
}

class MissingNameTest : public testing::TestWithParam<const char*> {};

TEST_P(MissingNameTest, IsNotFoundAndLeavesTheSizeAlone) {
    // A miss must leave the caller's size untouched.
    int size = 12345;
    EXPECT_EQ(findEmbeddedResource(GetParam(), &size), nullptr);
    EXPECT_EQ(size, 12345);
    EXPECT_EQ(findEmbeddedResource(GetParam(), nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ExactNamesOnly, MissingNameTest,
                         testing::Values("Config/gl_4.json", "config/gl_4.json ", "config/gl_4", "gl_4.json",
                                         "/config/gl_4.json", "config/gl_5.json",
                                         "localization/strings_fr.xml", "testlist_corporate.json", ""));

// The dictionaries read the files as text: all but English carry a byte-order
// mark that their reader has to skip.
TEST(EmbeddedFilesTest, OnlyTheEnglishTranslationLacksAByteOrderMark) {
    for (int i = 0; i < getEmbeddedResourceCount(); ++i) {
        const std::string name = getEmbeddedResourceName(i);
        if (name.rfind("localization/", 0) != 0) {
            continue;
        }
        int size = 0;
        // The name comes from the table itself, so the lookup is expected to succeed. Five bytes
        // are enough for either "<?xml" or the three-byte mark.
        const std::string head(static_cast<const char*>(findEmbeddedResource(name.c_str(), &size)), 5);
        if (name == "localization/strings_en.xml") {
            EXPECT_EQ(head, "<?xml");
        } else {
            // EF BB BF is the UTF-8 byte-order mark.
            EXPECT_EQ(head.substr(0, 3), "\xEF\xBB\xBF") << name;
        }
    }
}

}  // namespace

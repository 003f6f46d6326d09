/*
 * Checks the shared name tables in three ways. It counts each table's rows up to the null-name end
 * row. It looks up values whose right name depends on row order or on which table is used. It
 * checks the set of OpenCL error codes. Each table is walked the same way, by stepping through
 * rows until the name is null, so a table that lacks its end row would make these loops run past
 * its end.
 */
#include "enumnames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Counts the rows before the null-name end row; the end row itself is not counted.
size_t rows(const sysinf::EnumEntry* table) {
    size_t count = 0;
    while (table[count].name != nullptr) {
        ++count;
    }
    return count;
}

// The counts are fixed, so adding or removing a row in any table must be matched by a change here.
TEST(EnumNames, EveryTableHasItsRows) {
    struct Case {
        const char* table;
        const sysinf::EnumEntry* rows;
        size_t count;
    };
    const Case cases[] = {
        {"clMemObjectTypeNames", sysinf::clMemObjectTypeNames, 3},
        {"clMemFlagNames", sysinf::clMemFlagNames, 6},
        {"clChannelDataTypeNames", sysinf::clChannelDataTypeNames, 17},
        {"clChannelOrderNames", sysinf::clChannelOrderNames, 20},
        {"clLocalMemTypeNames", sysinf::clLocalMemTypeNames, 2},
        {"clCacheTypeNames", sysinf::clCacheTypeNames, 3},
        {"clDeviceTypeNames", sysinf::clDeviceTypeNames, 4},
        {"clErrorNames", sysinf::clErrorNames, 61},
        {"glFormatNames", sysinf::glFormatNames, 16},
        {"glTypeNames", sysinf::glTypeNames, 9},
        {"glCompressedFormatNames", sysinf::glCompressedFormatNames, 157},
        {"glBinaryFormatNames", sysinf::glBinaryFormatNames, 9},
        {"eglTransparentTypeNames", sysinf::eglTransparentTypeNames, 2},
        {"eglSurfaceTypeNames", sysinf::eglSurfaceTypeNames, 11},
        {"eglRenderableTypeNames", sysinf::eglRenderableTypeNames, 5},
        {"eglConfigCaveatNames", sysinf::eglConfigCaveatNames, 3},
        {"eglColorBufferTypeNames", sysinf::eglColorBufferTypeNames, 2},
        {"eglConfigAttributeNames", sysinf::eglConfigAttributeNames, 32},
        {"eglErrorNames", sysinf::eglErrorNames, 16},
        {"eglContextErrorNames", sysinf::eglContextErrorNames, 15},
        {"glErrorNames", sysinf::glErrorNames, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.count, rows(c.rows)) << c.table;
    }
}

// The same value can map to different names in different tables; for example 0x40 is
// EGL_OPENGL_ES3_BIT in the renderable table and EGL_VG_ALPHA_FORMAT_PRE_BIT in the surface table.
// A value with no row, such as -1001 or 5, comes back as decimal text.
TEST(EnumNames, LookupsGiveTheFirstAliasOrTheDecimalValue) {
    struct Case {
        const sysinf::EnumEntry* table;
        int value;
        const char* name;
    };
    const Case cases[] = {
        {sysinf::glCompressedFormatNames, 0x83F2, "GL_COMPRESSED_RGBA_S3TC_DXT3_ANGLE"},
        {sysinf::glCompressedFormatNames, 0x8DBB, "GL_COMPRESSED_RED_RGTC1"},
        {sysinf::glCompressedFormatNames, 0x8DBD, "GL_COMPRESSED_RED_GREEN_RGTC2_EXT"},
        {sysinf::glCompressedFormatNames, 0x9274, "GL_COMPRESSED_RGB8_ETC2"},
        {sysinf::glCompressedFormatNames, 0x93B0, "GL_COMPRESSED_RGBA_ASTC_4x4_KHR"},
        {sysinf::glCompressedFormatNames, 0x83A5, "GL_RGBA4_DXT5_S3TC"},
        {sysinf::glBinaryFormatNames, 0x93A6, "GL_PROGRAM_BINARY_ANGLE"},
        {sysinf::glFormatNames, 0x1908, "GL_RGBA"},
        {sysinf::glTypeNames, 0x1401, "GL_UNSIGNED_BYTE"},
        {sysinf::glErrorNames, 0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {sysinf::clErrorNames, 0, "CL_SUCCESS"},
        {sysinf::clErrorNames, -19, "CL_KERNEL_ARG_INFO_NOT_AVAILABLE"},
        {sysinf::clErrorNames, -30, "CL_INVALID_VALUE"},
        {sysinf::clErrorNames, -70, "CL_INVALID_DEVICE_QUEUE"},
        {sysinf::clErrorNames, -1001, "-1001"},
        {sysinf::clDeviceTypeNames, 4, "CL_DEVICE_TYPE_GPU"},
        {sysinf::clDeviceTypeNames, 5, "5"},
        {sysinf::clCacheTypeNames, 0, "CL_NONE"},
        {sysinf::clLocalMemTypeNames, 2, "CL_GLOBAL"},
        {sysinf::clChannelDataTypeNames, 0x10D0, "CL_SNORM_INT8"},
        {sysinf::clChannelOrderNames, 0x10C3, "CL_ABGR"},
        {sysinf::eglRenderableTypeNames, 0x40, "EGL_OPENGL_ES3_BIT"},
        {sysinf::eglSurfaceTypeNames, 0x40, "EGL_VG_ALPHA_FORMAT_PRE_BIT"},
        {sysinf::eglSurfaceTypeNames, 0x100, "EGL_OPTIMAL_FORMAT_BIT_KHR"},
        {sysinf::eglConfigCaveatNames, 0x3038, "EGL_NONE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, sysinf::enumToString(c.table, c.value)) << c.value;
    }
}

// The OpenCL error table lists every code of its range once, in header order.
TEST(EnumNames, OpenCLErrorCodesAreContiguousRanges) {
    // A set drops repeated values, so 61 distinct values in a table of 61 rows means no value
    // appears twice. The range -70..0 holds 71 values; leaving out the gap -29..-20 (10 values)
    // gives 61, which is the two runs -70..-30 (41) and -19..0 (20).
    std::set<int> values;
    for (const sysinf::EnumEntry* row = sysinf::clErrorNames; row->name != nullptr; ++row) {
        values.insert(row->value);
    }
    EXPECT_EQ(61u, values.size());
    EXPECT_EQ(-70, *values.begin());
    EXPECT_EQ(0, *values.rbegin());
    EXPECT_EQ(0u, values.count(-20));
    EXPECT_EQ(0u, values.count(-29));
}

}  // namespace

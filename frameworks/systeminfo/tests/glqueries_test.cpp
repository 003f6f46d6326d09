/*
 * Checks the OpenGL limit row tables and the single query helpers on a context made current for
 * each test. CurrentContext opens a GLFW window with a context of the asked version and, when it
 * goes, frees both and resets libepoxy's dispatch so the next context resolves its own functions.
 * runDesktopRows applies the desktop rows in table order up to a version, and the tests compare
 * entry counts, repeated names and aliased values with the expectations in glprobesupport.h. Raw
 * glGetIntegerv reads serve as the reference for getGLEnumList, and a captured log shows each
 * rejected query.
 */
#include <epoxy/gl.h>

#include "glqueries.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apidefinition.h"
#include "eglgraphicscontext.h"
#include "glfwgraphicscontext.h"
#include "glfwgraphicswindow.h"
#include "glloader.h"
#include "glnames.h"
#include "glprobesupport.h"

namespace sysinf {
namespace {

using glprobetest::LogCapture;

// A hidden window whose context is current for the life of the object.
class CurrentContext {
public:
    // The ApiDefinition asks GLFW for an OpenGL context of exactly major.minor with the given api;
    // the context must be current before any query runs.
    CurrentContext(int major, int minor, const std::string& api) {
        window_.create(64, 64, "glqueries", false, {tfw::ApiDefinition(tfw::ApiDefinition::GL, major, minor)},
                       api, true);
        context_ = std::make_unique<GLFWGraphicsContext>(window_.handle(), false);
        context_->makeCurrent();
    }
    // The context is released before the window it was made on, and the epoxy reset keeps function
    // pointers of this context from being used by the next one.
    ~CurrentContext() {
        context_.reset();
        window_.destroy();
        epoxy_reset_gl_dispatch();
    }

private:
    GLFWGraphicsWindow window_;
    std::unique_ptr<GLFWGraphicsContext> context_;
};

void runDesktopRows(GLInfo& gl, int major, int minor) {
    for (const GLLimitRow& row : desktopGLLimitRows) {
        if (row.major > major || (row.major == major && row.minor > minor)) {
            break;
        }
        row.addLimits(gl);
    }
}

// Rows 0, 5 and 7 (1.0, 1.5 and 2.1) add nothing. The GLES table runs the other way, from 3.1 at
// index 0 down to 2.0 at index 2.
TEST(GLLimitRows, DesktopTableRunsFromOneZeroToFourFour) {
    const int versions[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0}, {2, 1}, {3, 0},
                               {3, 1}, {3, 2}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};
    ASSERT_EQ(17u, desktopGLLimitRows.size());
    for (std::size_t i = 0; i < desktopGLLimitRows.size(); ++i) {
        EXPECT_EQ(versions[i][0], desktopGLLimitRows[i].major);
        EXPECT_EQ(versions[i][1], desktopGLLimitRows[i].minor);
    }
    EXPECT_EQ(&addNoGLLimits, desktopGLLimitRows[0].addLimits);
    EXPECT_EQ(&addNoGLLimits, desktopGLLimitRows[5].addLimits);
    EXPECT_EQ(&addNoGLLimits, desktopGLLimitRows[7].addLimits);
    ASSERT_EQ(3u, glesLimitRows.size());
    EXPECT_EQ(3, glesLimitRows[0].major);
    EXPECT_EQ(1, glesLimitRows[0].minor);
    EXPECT_EQ(2, glesLimitRows[2].major);
}

TEST(GLLimitRows, AllDesktopRowsOnACompatibilityContext) {
    REQUIRE_DISPLAY();
    CurrentContext context(4, 4, "desktop");
    LogCapture log;
    GLInfo gl;
    gl.majorVersion = 4;
    gl.minorVersion = 4;
    runDesktopRows(gl, 4, 4);

    // 150 distinct names plus the 14 repeated ones, each present exactly twice as the loop below
    // checks, make the 164 entries.
    EXPECT_EQ(164u, gl.limits.size());
    EXPECT_EQ(150u, glprobetest::distinctLimitNames(gl));
    EXPECT_EQ(glprobetest::namesRepeatedUpToFourFour(), glprobetest::repeatedLimitNames(gl));
    // Every enumerant is known to a compatibility context of this version.
    EXPECT_EQ("", log.text());

    // The 3.2 row reads the same values again, through the 64-bit query.
    for (const std::string& name : glprobetest::namesRepeatedUpToFourFour()) {
        const std::vector<long> values = glprobetest::limitValues(gl, name);
        ASSERT_EQ(2u, values.size()) << name;
        EXPECT_EQ(values[0], values[1]) << name;
    }
    // Two enumerants sharing one value must read the same limit.
    EXPECT_EQ(glprobetest::limit(gl, "GL_MAX_COMBINED_IMAGE_UNITS_AND_FRAGMENT_OUTPUTS"),
              glprobetest::limit(gl, "GL_MAX_COMBINED_SHADER_OUTPUT_RESOURCES"));
    EXPECT_EQ("GL_MAX_TEXTURE_SIZE", gl.limits.front().first);
    EXPECT_EQ("GL_MAX_VERTEX_ATTRIB_STRIDE", gl.limits.back().first);

    // The 4.x rows also write the fixed members.
    EXPECT_TRUE(gl.shaderCompiler);
    EXPECT_EQ(0u, gl.implementationColorReadType.find("GL_"));
    EXPECT_EQ(0u, gl.implementationColorReadFormat.find("GL_"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(gl.maxComputeWorkGroupCount[i], 0);
        EXPECT_GT(gl.maxComputeWorkGroupSize[i], 0);
    }
}

// The rows stop at 3.0 while the context is 4.4; the version members are then taken from the
// queried GL_MAJOR_VERSION and GL_MINOR_VERSION entries so the consistency check compares them
// with the context actually made.
TEST(GLLimitRows, RowsUpToThreeZeroLeaveTheLaterMembersAlone) {
    REQUIRE_DISPLAY();
    CurrentContext context(4, 4, "desktop");
    GLInfo gl;
    gl.majorVersion = 3;
    gl.minorVersion = 0;
    runDesktopRows(gl, 3, 0);

    EXPECT_EQ(45u, gl.limits.size());
    EXPECT_EQ(45u, glprobetest::distinctLimitNames(gl));
    EXPECT_EQ("GL_MAX_SAMPLES", gl.limits.back().first);
    gl.majorVersion = static_cast<int>(glprobetest::limit(gl, "GL_MAJOR_VERSION"));
    gl.minorVersion = static_cast<int>(glprobetest::limit(gl, "GL_MINOR_VERSION"));
    glprobetest::expectConsistentLimits(gl);

    // Members that only the 4.x rows write keep their GLInfo defaults: false, empty text, empty
    // lists and -1.
    EXPECT_FALSE(gl.shaderCompiler);
    EXPECT_EQ("", gl.implementationColorReadType);
    EXPECT_TRUE(gl.programBinaryFormats.empty());
    EXPECT_TRUE(gl.shaderBinaryFormats.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(-1, gl.maxComputeWorkGroupCount[i]);
        EXPECT_EQ(-1, gl.maxComputeWorkGroupSize[i]);
    }
}

// The epoxy reset before and after keeps desktop function pointers away from the EGL context and
// the EGL ones away from later tests.
TEST(GLLimitRows, RejectedEntriesStayListedWithMinusOne) {
    REQUIRE_DISPLAY();
    // OpenGL ES knows none of the fixed-function limits of the 1.1 row. The
    // test framework makes its EGL contexts without error reporting, so only
    // the values show the rejection here.
    epoxy_reset_gl_dispatch();
    EGLGraphicsContext context;
    context.setVersion(3, 0);
    ASSERT_TRUE(context.initWithPbuffer(1, 1));
    GLInfo gl;
    addGLLimits_1_1(gl);
    context.destroy();
    epoxy_reset_gl_dispatch();

    // All 18 entries of the 1.1 row stay listed: the ones OpenGL ES rejects carry -1, while
    // GL_MAX_TEXTURE_SIZE and the viewport are still read.
    EXPECT_EQ(18u, gl.limits.size());
    EXPECT_EQ("GL_MAX_TEXTURE_SIZE", gl.limits.front().first);
    EXPECT_GT(gl.limits.front().second, 0);
    EXPECT_EQ("GL_MAX_LIST_NESTING", gl.limits[1].first);
    EXPECT_EQ(-1, gl.limits[1].second);
    EXPECT_EQ("GL_STENCIL_BITS", gl.limits.back().first);
    EXPECT_GT(gl.maxViewportDims[0], 0);
}

// Each helper gives its unset value on rejection (-1, empty text or an empty list) and logs the
// failing call with the error code; the index past the extension count gives a different code from
// the unknown enumerant.
TEST(GLQueries, RejectedQueriesLogTheirCallAndGiveTheUnsetValue) {
    REQUIRE_DISPLAY();
    CurrentContext context(4, 4, "desktop");
    // A primitive mode, not a state: every query rejects it.
    static const GLenum kNotAState = GL_TRIANGLES;
    struct Case {
        const char* name;
        std::function<std::string()> query;
        std::string result;
        std::string logLine;
    };
    const Case cases[] = {
        {"32-bit integer", [] { return std::to_string(getGLInteger(kNotAState)); }, "-1",
         "[ERROR]: glGetIntegerv(e, &v) generated: 1280\n"},
        {"64-bit integer", [] { return std::to_string(getGLInteger64(kNotAState)); }, "-1",
         "[ERROR]: glGetInteger64v(e, &v) generated: 1280\n"},
        {"text", [] { return getGLString(kNotAState); }, "",
         "[ERROR]: str = glGetString(e) generated: 1280\n"},
        {"indexed text", [] { return getGLStringi(GL_EXTENSIONS, 1000000); }, "",
         "[ERROR]: str = glGetStringi(e, i) generated: 1281\n"},
        {"list count",
         [] { return std::to_string(getGLEnumList(kNotAState, kNotAState, glBinaryFormatNames).size()); },
         "0", "[ERROR]: glGetIntegerv(num, &n) generated: 1280\n"},
        {"accepted query", [] { return std::to_string(getGLInteger(GL_MAX_TEXTURE_SIZE) > 0); }, "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A LogCapture per case keeps each log text to that case alone; the accepted query must
        // log nothing.
        EXPECT_EQ(c.result, c.query());
        EXPECT_EQ(c.logLine, log.text());
    }
}

// The raw values of a list query, read without the function under test.
std::vector<GLint> rawList(GLenum countName, GLenum listName) {
    // A count of zero or below gives an empty list without the second query; clamping before the
    // size_t cast keeps a negative count from becoming a huge size.
    GLint count = 0;
    glGetIntegerv(countName, &count);
    std::vector<GLint> values(static_cast<std::size_t>(count > 0 ? count : 0));
    if (!values.empty()) {
        glGetIntegerv(listName, values.data());
    }
    return values;
}

TEST(GLQueries, EnumListsNameEachValueInListOrder) {
    REQUIRE_DISPLAY();
    CurrentContext context(4, 4, "desktop");
    LogCapture log;
    struct Case {
        const char* name;
        GLenum countName;
        GLenum listName;
        const EnumEntry* table;
    };
    const EnumEntry noNames[] = {{nullptr, 0}};
    const Case cases[] = {
        {"compressed formats", GL_NUM_COMPRESSED_TEXTURE_FORMATS, GL_COMPRESSED_TEXTURE_FORMATS,
         glCompressedFormatNames},
        {"compressed formats, no names", GL_NUM_COMPRESSED_TEXTURE_FORMATS, GL_COMPRESSED_TEXTURE_FORMATS,
         noNames},
        {"program binary formats", GL_NUM_PROGRAM_BINARY_FORMATS, GL_PROGRAM_BINARY_FORMATS,
         glBinaryFormatNames},
        {"shader binary formats", GL_NUM_SHADER_BINARY_FORMATS, GL_SHADER_BINARY_FORMATS,
         glBinaryFormatNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names are compared position by position with enumToString of the raw value, so both the
        // order and each name must match; with no names both sides fall back the same way.
        const std::vector<GLint> raw = rawList(c.countName, c.listName);
        const std::vector<std::string> names = getGLEnumList(c.countName, c.listName, c.table);
        ASSERT_EQ(raw.size(), names.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            EXPECT_EQ(enumToString(c.table, raw[i]), names[i]);
        }
    }
    // All four count and list enumerants are valid on a 4.4 context, so nothing may be logged.
    EXPECT_EQ("", log.text());

    // Of two aliases of one value the first row's name is shown.
    const std::vector<GLint> compressed =
        rawList(GL_NUM_COMPRESSED_TEXTURE_FORMATS, GL_COMPRESSED_TEXTURE_FORMATS);
    // Only drivers offering DXT3 can show this: the value has an ANGLE and an EXT name, and the
    // ANGLE one, from the earlier table row, must win.
    if (std::find(compressed.begin(), compressed.end(), GL_COMPRESSED_RGBA_S3TC_DXT3_EXT) !=
        compressed.end()) {
        GLInfo gl;
        addGLLimits_1_3(gl);
        const auto& formats = gl.compressedTextureFormats;
        EXPECT_NE(formats.end(),
                  std::find(formats.begin(), formats.end(), "GL_COMPRESSED_RGBA_S3TC_DXT3_ANGLE"));
        EXPECT_EQ(formats.end(),
                  std::find(formats.begin(), formats.end(), "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT"));
    }
}

}  // namespace
}  // namespace sysinf

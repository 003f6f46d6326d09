/*
 * Collects numeric limits, strings and format lists from the GL context into a GLInfo, with one
 * function per API version. Each version function holds a static table of enumerants, appends a
 * name/value pair to gl.limits for each entry, and then calls small helpers that fill fixed
 * members such as viewport dimensions or format lists. Every wrapped query checks the GL error
 * straight after its call and falls back to -1, an empty string or an empty list. The two row
 * tables tie each version to its function in a set order. Running a context's rows therefore adds
 * up the limits of all earlier versions.
 */
#include "glqueries.h"

#include <cstddef>

#include "format.h"
#include "glnames.h"
#include "log.h"

namespace sysinf {

namespace {

// Reads the error that the call just before left; the call text says which
// kind of query raised it, not which value was asked for.
void logGLError(const char* callText) {
    // glGetError returns one recorded error flag and clears it, so calling it right after each
    // query ties the error to that query. A flag left by an earlier direct GL call that nothing
    // checked also surfaces here and is blamed on this call.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        // The error is logged only as its integer code. The caller still gets whatever the query
        // wrote, or the untouched fallback.
        qel::log::write(qel::log::eError,
                        qel::format("%s generated: %s") % callText % static_cast<int>(error));
    }
}

struct NamedEnum {
    const char* name;
    GLenum value;
};

// The limit's name is the spelling of its enumerant.
// clang-format off
#define GL_LIMIT(e) NamedEnum{#e, e}
// clang-format on

template <std::size_t N>
void addIntegerLimits(GLInfo& gl, const NamedEnum (&names)[N]) {
    // N is deduced from the array, so a table needs no separate count. Entries are appended in
    // table order, and a failed query still appends its name with the value -1.
    for (const NamedEnum& limit : names) {
        gl.limits.emplace_back(limit.name, getGLInteger(limit.value));
    }
}

// Same as addIntegerLimits but through getGLInteger64, so the value reaching gl.limits is the full
// 64-bit result. Both variants append to the same list.
template <std::size_t N>
void addInteger64Limits(GLInfo& gl, const NamedEnum (&names)[N]) {
    for (const NamedEnum& limit : names) {
        gl.limits.emplace_back(limit.name, getGLInteger64(limit.value));
    }
}

// Each of these queries writes two values, minimum then maximum, so each destination member must
// hold two GLints. These direct calls skip logGLError, so any error they raise stays pending until
// the next wrapped query reads it.
void readAliasedRanges(GLInfo& gl) {
    glGetIntegerv(GL_ALIASED_LINE_WIDTH_RANGE, gl.aliasedLineWidthRange);
    glGetIntegerv(GL_ALIASED_POINT_SIZE_RANGE, gl.aliasedPointSizeRange);
}

void readViewportDims(GLInfo& gl) {
    // GL_MAX_VIEWPORT_DIMS writes two values, width then height.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, gl.maxViewportDims);
}

void readCompressedFormats(GLInfo& gl) {
    // The count enumerant sizes the buffer, and the shared glCompressedFormatNames table names
    // each returned format.
    gl.compressedTextureFormats = getGLEnumList(GL_NUM_COMPRESSED_TEXTURE_FORMATS,
                                                GL_COMPRESSED_TEXTURE_FORMATS, glCompressedFormatNames);
}

void readShaderCompiler(GLInfo& gl) {
    // Any nonzero result becomes true, and that includes the -1 fallback of a failed query.
    gl.shaderCompiler = getGLInteger(GL_SHADER_COMPILER) != 0;
}

void readColorReadFormat(GLInfo& gl) {
    // Both values come back as plain integers and are named through their own tables. A failed
    // query passes -1 on to enumToString.
    gl.implementationColorReadType =
        enumToString(glTypeNames, getGLInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE));
    gl.implementationColorReadFormat =
        enumToString(glFormatNames, getGLInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT));
}

void readProgramBinaryFormats(GLInfo& gl) {
    // Program and shader binary formats share the glBinaryFormatNames table but use separate count
    // and list enumerants.
    gl.programBinaryFormats =
        getGLEnumList(GL_NUM_PROGRAM_BINARY_FORMATS, GL_PROGRAM_BINARY_FORMATS, glBinaryFormatNames);
}

void readShaderBinaryFormats(GLInfo& gl) {
    gl.shaderBinaryFormats =
        getGLEnumList(GL_NUM_SHADER_BINARY_FORMATS, GL_SHADER_BINARY_FORMATS, glBinaryFormatNames);
}

void readShadingLanguageVersion(GLInfo& gl) {
    // Stays empty when glGetString gives null.
    gl.shadingLanguageVersion = getGLString(GL_SHADING_LANGUAGE_VERSION);
}

void readComputeWorkGroups(GLInfo& gl) {
    // Work-group limits are indexed queries, one per axis. Indices 0, 1 and 2 each fill the
    // matching element of both three-element arrays. These calls also bypass logGLError.
    for (GLuint i = 0; i < 3; ++i) {
        glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, i, &gl.maxComputeWorkGroupCount[i]);
        glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_SIZE, i, &gl.maxComputeWorkGroupSize[i]);
    }
}

}  // namespace

// The returned pointer belongs to the GL implementation, and the std::string built from it copies
// the text. A null result, which GL gives when the call fails, becomes an empty string.
std::string getGLString(GLenum name) {
    const GLubyte* text = glGetString(name);
    logGLError("str = glGetString(e)");
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Indexed form of the query. An index at or above the matching count makes GL raise an error,
// which is logged, and the result comes back empty.
std::string getGLStringi(GLenum name, GLuint index) {
    const GLubyte* text = glGetStringi(name, index);
    logGLError("str = glGetStringi(e, i)");
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int getGLInteger(GLenum name) {
    // -1 is the fallback because GL leaves the output untouched when it raises an error. Some
    // signed queries, such as GL_MIN_PROGRAM_TEXEL_OFFSET, can legally return negative values, so
    // only the log proves a failure.
    GLint value = -1;
    glGetIntegerv(name, &value);
    logGLError("glGetIntegerv(e, &v)");
    return value;
}

std::int64_t getGLInteger64(GLenum name) {
    // Same fallback scheme as getGLInteger, with a 64-bit output.
    GLint64 value = -1;
    glGetInteger64v(name, &value);
    logGLError("glGetInteger64v(e, &v)");
    return value;
}

// Two-step list query: read the element count, size a buffer to exactly that many GLints, let GL
// fill it in one call, then name each element through table.
std::vector<std::string> getGLEnumList(GLenum countName, GLenum listName, const EnumEntry* table) {
    std::vector<std::string> names;
    GLint count = -1;
    glGetIntegerv(countName, &count);
    logGLError("glGetIntegerv(num, &n)");
    // A zero count, or the -1 left by a failed count query, returns an empty list before anything
    // is allocated. This keeps a negative count from ever reaching the size_t cast below.
    if (count <= 0) {
        return names;
    }
    // For example, a count of 3 makes a three-element, zero-filled buffer, the list query writes
    // all three, and the loop yields three names in GL's order. Any element the query leaves
    // unwritten reads as 0.
    std::vector<GLint> values(static_cast<std::size_t>(count), 0);
    glGetIntegerv(listName, values.data());
    logGLError("glGetIntegerv(query, v.data())");
    for (GLint value : values) {
        names.push_back(enumToString(table, value));
    }
    return names;
}

// Placeholder for versions that add no queried limits, so every row has a callable function.
void addNoGLLimits(GLInfo&) {}

void addGLLimits_1_1(GLInfo& gl) {
    // Static, so the table is built once. Each entry carries the enumerant's own spelling as its
    // name.
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_LIST_NESTING),
        GL_LIMIT(GL_MAX_EVAL_ORDER),
        GL_LIMIT(GL_MAX_LIGHTS),
        GL_LIMIT(GL_MAX_CLIP_PLANES),
        GL_LIMIT(GL_MAX_PIXEL_MAP_TABLE),
        GL_LIMIT(GL_MAX_ATTRIB_STACK_DEPTH),
        GL_LIMIT(GL_MAX_MODELVIEW_STACK_DEPTH),
        GL_LIMIT(GL_MAX_NAME_STACK_DEPTH),
        GL_LIMIT(GL_MAX_PROJECTION_STACK_DEPTH),
        GL_LIMIT(GL_MAX_TEXTURE_STACK_DEPTH),
        GL_LIMIT(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH),
        GL_LIMIT(GL_ALPHA_BITS),
        GL_LIMIT(GL_BLUE_BITS),
        GL_LIMIT(GL_DEPTH_BITS),
        GL_LIMIT(GL_GREEN_BITS),
        GL_LIMIT(GL_RED_BITS),
        GL_LIMIT(GL_STENCIL_BITS),
    };
    // Appends the 18 table values in order, then fills maxViewportDims.
    addIntegerLimits(gl, names);
    readViewportDims(gl);
}

void addGLLimits_1_2(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_3D_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_ELEMENTS_VERTICES),
        GL_LIMIT(GL_MAX_ELEMENTS_INDICES),
    };
    addIntegerLimits(gl, names);
    // Among the version functions, only this desktop row and the ES 2.0 row fill the aliased
    // line-width and point-size ranges.
    readAliasedRanges(gl);
}

void addGLLimits_1_3(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_CUBE_MAP_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_TEXTURE_UNITS),
    };
    addIntegerLimits(gl, names);
    // The compressed format list is read here on desktop and in the 2.0 row on ES.
    readCompressedFormats(gl);
}

void addGLLimits_1_4(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_TEXTURE_LOD_BIAS),
    };
    addIntegerLimits(gl, names);
}

void addGLLimits_2_0(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_DRAW_BUFFERS),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIBS),
        GL_LIMIT(GL_MAX_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_VARYING_FLOATS),
        GL_LIMIT(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_TEXTURE_COORDS),
    };
    addIntegerLimits(gl, names);
    // On ES the shading language version is read in the 3.0 row instead.
    readShadingLanguageVersion(gl);
}

void addGLLimits_3_0(GLInfo& gl) {
    // From this version on, the major and minor version numbers are themselves integer queries, so
    // the context version appears in gl.limits as two entries.
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAJOR_VERSION),
        GL_LIMIT(GL_MINOR_VERSION),
        GL_LIMIT(GL_MAX_CLIP_DISTANCES),
        GL_LIMIT(GL_MAX_ARRAY_TEXTURE_LAYERS),
        GL_LIMIT(GL_MAX_PROGRAM_TEXEL_OFFSET),
        GL_LIMIT(GL_MAX_VARYING_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS),
        GL_LIMIT(GL_MAX_RENDERBUFFER_SIZE),
        GL_LIMIT(GL_MAX_COLOR_ATTACHMENTS),
        GL_LIMIT(GL_MAX_SAMPLES),
    };
    // This is the last desktop row that uses the 32-bit query.
    addIntegerLimits(gl, names);
}

void addGLLimits_3_1(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_TEXTURE_BUFFER_SIZE),
        GL_LIMIT(GL_MAX_RECTANGLE_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_COMBINED_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_UNIFORM_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_UNIFORM_BLOCK_SIZE),
        GL_LIMIT(GL_MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS),
    };
    addIntegerLimits(gl, names);
}

void addGLLimits_3_2(GLInfo& gl) {
    // From this row on, every desktop table goes through the 64-bit query. Names that also appear
    // in the 1.1, 1.3 or 2.0 tables are appended again, so gl.limits can hold two entries with the
    // same name once several rows have run.
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_GEOMETRY_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_GEOMETRY_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_GEOMETRY_OUTPUT_VERTICES),
        GL_LIMIT(GL_MAX_GEOMETRY_TOTAL_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_VERTEX_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_GEOMETRY_INPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_GEOMETRY_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_FRAGMENT_INPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_SERVER_WAIT_TIMEOUT),
        GL_LIMIT(GL_MAX_SAMPLE_MASK_WORDS),
        GL_LIMIT(GL_MAX_COLOR_TEXTURE_SAMPLES),
        GL_LIMIT(GL_MAX_DEPTH_TEXTURE_SAMPLES),
        GL_LIMIT(GL_MAX_INTEGER_SAMPLES),
        // The fixed-function limits once more, now through the 64-bit query.
        GL_LIMIT(GL_MAX_LIST_NESTING),
        GL_LIMIT(GL_MAX_EVAL_ORDER),
        GL_LIMIT(GL_MAX_LIGHTS),
        GL_LIMIT(GL_MAX_CLIP_PLANES),
        GL_LIMIT(GL_MAX_PIXEL_MAP_TABLE),
        GL_LIMIT(GL_MAX_ATTRIB_STACK_DEPTH),
        GL_LIMIT(GL_MAX_MODELVIEW_STACK_DEPTH),
        GL_LIMIT(GL_MAX_NAME_STACK_DEPTH),
        GL_LIMIT(GL_MAX_PROJECTION_STACK_DEPTH),
        GL_LIMIT(GL_MAX_TEXTURE_STACK_DEPTH),
        GL_LIMIT(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH),
        GL_LIMIT(GL_MAX_TEXTURE_UNITS),
        GL_LIMIT(GL_MAX_TEXTURE_COORDS),
    };
    // The values of the repeated fixed-function names come from glGetInteger64v here and from
    // glGetIntegerv in their earlier rows.
    addInteger64Limits(gl, names);
}

void addGLLimits_3_3(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_DUAL_SOURCE_DRAW_BUFFERS),
    };
    addInteger64Limits(gl, names);
}

void addGLLimits_4_0(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_PROGRAM_TEXTURE_GATHER_OFFSET),
        GL_LIMIT(GL_MAX_GEOMETRY_SHADER_INVOCATIONS),
        GL_LIMIT(GL_MAX_FRAGMENT_INTERPOLATION_OFFSET),
        GL_LIMIT(GL_MAX_VERTEX_STREAMS),
        GL_LIMIT(GL_MAX_SUBROUTINES),
        GL_LIMIT(GL_MAX_SUBROUTINE_UNIFORM_LOCATIONS),
        GL_LIMIT(GL_MAX_PATCH_VERTICES),
        GL_LIMIT(GL_MAX_TESS_GEN_LEVEL),
        GL_LIMIT(GL_MAX_TESS_CONTROL_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_PATCH_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_TOTAL_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_INPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_INPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_COMBINED_TESS_CONTROL_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMBINED_TESS_EVALUATION_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS),
        GL_LIMIT(GL_MAX_VERTEX_STREAMS),
    };
    addInteger64Limits(gl, names);
}

void addGLLimits_4_1(GLInfo& gl) {
    // These four vector-count limits, together with the helpers called below, cover much of what
    // the ES 2.0 row reads on ES contexts.
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_VECTORS),
        GL_LIMIT(GL_MAX_VARYING_VECTORS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_VECTORS),
        GL_LIMIT(GL_MAX_VIEWPORTS),
    };
    addInteger64Limits(gl, names);
    // The compiler flag, read format and shader binary formats are read only here on desktop. The
    // ES 2.0 row reads them too, and ES reads program binary formats in its 3.0 row.
    readShaderCompiler(gl);
    readColorReadFormat(gl);
    readProgramBinaryFormats(gl);
    readShaderBinaryFormats(gl);
}

void addGLLimits_4_2(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_VERTEX_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_GEOMETRY_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_FRAGMENT_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_VERTEX_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_GEOMETRY_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_FRAGMENT_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_COMBINED_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE),
        GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_COMBINED_IMAGE_UNITS_AND_FRAGMENT_OUTPUTS),
        GL_LIMIT(GL_MAX_IMAGE_SAMPLES),
        GL_LIMIT(GL_MAX_VERTEX_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_GEOMETRY_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_FRAGMENT_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_COMBINED_IMAGE_UNIFORMS),
    };
    addInteger64Limits(gl, names);
}

void addGLLimits_4_3(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_ELEMENT_INDEX),
        GL_LIMIT(GL_MAX_COMPUTE_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_COMPUTE_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE),
        GL_LIMIT(GL_MAX_COMPUTE_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_COMBINED_COMPUTE_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS),
        GL_LIMIT(GL_MAX_DEBUG_MESSAGE_LENGTH),
        GL_LIMIT(GL_MAX_DEBUG_LOGGED_MESSAGES),
        GL_LIMIT(GL_MAX_DEBUG_GROUP_STACK_DEPTH),
        GL_LIMIT(GL_MAX_LABEL_LENGTH),
        GL_LIMIT(GL_MAX_UNIFORM_LOCATIONS),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_WIDTH),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_HEIGHT),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_LAYERS),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_SAMPLES),
        GL_LIMIT(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_GEOMETRY_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_TESS_CONTROL_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_TESS_EVALUATION_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_SHADER_STORAGE_BLOCK_SIZE),
        GL_LIMIT(GL_MAX_COMBINED_SHADER_OUTPUT_RESOURCES),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_RELATIVE_OFFSET),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_BINDINGS),
    };
    addInteger64Limits(gl, names);
    // The per-axis compute work-group count and size arrays are filled here on desktop and in the
    // 3.1 row on ES.
    readComputeWorkGroups(gl);
}

void addGLLimits_4_4(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_STRIDE),
    };
    addInteger64Limits(gl, names);
}

// glesLimitRows runs from a context's own row to the end, so this row runs for every ES context.
// It therefore fills the fixed members every ES report needs: the ranges, viewport, read format,
// compiler flag, and compressed and shader binary formats.
void addGLESLimits_2_0(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIBS),
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_VECTORS),
        GL_LIMIT(GL_MAX_VARYING_VECTORS),
        GL_LIMIT(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_VECTORS),
        GL_LIMIT(GL_MAX_CUBE_MAP_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_RENDERBUFFER_SIZE),
        GL_LIMIT(GL_ALPHA_BITS),
        GL_LIMIT(GL_BLUE_BITS),
        GL_LIMIT(GL_DEPTH_BITS),
        GL_LIMIT(GL_GREEN_BITS),
        GL_LIMIT(GL_RED_BITS),
        GL_LIMIT(GL_STENCIL_BITS),
    };
    // ES 2.0 has no glGetInteger64v, so this row uses the 32-bit query, while the 3.0 and 3.1 rows
    // use the 64-bit one.
    addIntegerLimits(gl, names);
    readAliasedRanges(gl);
    readViewportDims(gl);
    readColorReadFormat(gl);
    readShaderCompiler(gl);
    readCompressedFormats(gl);
    readShaderBinaryFormats(gl);
}

void addGLESLimits_3_0(GLInfo& gl) {
    // The version numbers become queryable integers from ES 3.0 on, the same as on desktop 3.0.
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAJOR_VERSION),
        GL_LIMIT(GL_MINOR_VERSION),
        GL_LIMIT(GL_MAX_3D_TEXTURE_SIZE),
        GL_LIMIT(GL_MAX_ELEMENTS_VERTICES),
        GL_LIMIT(GL_MAX_ELEMENTS_INDICES),
        GL_LIMIT(GL_MAX_TEXTURE_LOD_BIAS),
        GL_LIMIT(GL_MAX_DRAW_BUFFERS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_ARRAY_TEXTURE_LAYERS),
        GL_LIMIT(GL_MAX_PROGRAM_TEXEL_OFFSET),
        GL_LIMIT(GL_MAX_VARYING_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS),
        GL_LIMIT(GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS),
        GL_LIMIT(GL_MAX_COLOR_ATTACHMENTS),
        GL_LIMIT(GL_MAX_SAMPLES),
        GL_LIMIT(GL_MAX_VERTEX_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_FRAGMENT_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_COMBINED_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_UNIFORM_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_UNIFORM_BLOCK_SIZE),
        GL_LIMIT(GL_MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_VERTEX_OUTPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_FRAGMENT_INPUT_COMPONENTS),
        GL_LIMIT(GL_MAX_SERVER_WAIT_TIMEOUT),
        GL_LIMIT(GL_MAX_ELEMENT_INDEX),
        GL_LIMIT(GL_MIN_PROGRAM_TEXEL_OFFSET),
    };
    addInteger64Limits(gl, names);
    // Program binary formats and the shading language version are read here for ES 3.0 and 3.1
    // contexts only.
    readProgramBinaryFormats(gl);
    readShadingLanguageVersion(gl);
}

void addGLESLimits_3_1(GLInfo& gl) {
    static const NamedEnum names[] = {
        GL_LIMIT(GL_MAX_COMPUTE_UNIFORM_BLOCKS),
        GL_LIMIT(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_COMPUTE_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE),
        GL_LIMIT(GL_MAX_COMPUTE_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_COMBINED_COMPUTE_UNIFORM_COMPONENTS),
        GL_LIMIT(GL_MAX_COMPUTE_WORK_GROUP_INVOCATIONS),
        GL_LIMIT(GL_MAX_UNIFORM_LOCATIONS),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_WIDTH),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_HEIGHT),
        GL_LIMIT(GL_MAX_FRAMEBUFFER_SAMPLES),
        GL_LIMIT(GL_MAX_VERTEX_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_FRAGMENT_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS),
        GL_LIMIT(GL_MAX_VERTEX_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_FRAGMENT_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_COMPUTE_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_COMBINED_ATOMIC_COUNTERS),
        GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE),
        GL_LIMIT(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_IMAGE_UNITS),
        GL_LIMIT(GL_MAX_VERTEX_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_FRAGMENT_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_COMPUTE_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_COMBINED_IMAGE_UNIFORMS),
        GL_LIMIT(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS),
        GL_LIMIT(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS),
        GL_LIMIT(GL_MAX_SHADER_STORAGE_BLOCK_SIZE),
        GL_LIMIT(GL_MAX_COMBINED_SHADER_OUTPUT_RESOURCES),
        GL_LIMIT(GL_MAX_PROGRAM_TEXTURE_GATHER_OFFSET),
        GL_LIMIT(GL_MAX_SAMPLE_MASK_WORDS),
        GL_LIMIT(GL_MAX_COLOR_TEXTURE_SAMPLES),
        GL_LIMIT(GL_MAX_DEPTH_TEXTURE_SAMPLES),
        GL_LIMIT(GL_MAX_INTEGER_SAMPLES),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_RELATIVE_OFFSET),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_BINDINGS),
        GL_LIMIT(GL_MAX_VERTEX_ATTRIB_STRIDE),
    };
    addInteger64Limits(gl, names);
    // Fills the same per-axis compute arrays as the desktop 4.3 row.
    readComputeWorkGroups(gl);
}

const std::array<GLLimitRow, 17> desktopGLLimitRows = {{
    {1, 0, addNoGLLimits},
    {1, 1, addGLLimits_1_1},
    {1, 2, addGLLimits_1_2},
    {1, 3, addGLLimits_1_3},
    {1, 4, addGLLimits_1_4},
    {1, 5, addNoGLLimits},
    {2, 0, addGLLimits_2_0},
    {2, 1, addNoGLLimits},
    {3, 0, addGLLimits_3_0},
    {3, 1, addGLLimits_3_1},
    {3, 2, addGLLimits_3_2},
    {3, 3, addGLLimits_3_3},
    {4, 0, addGLLimits_4_0},
    {4, 1, addGLLimits_4_1},
    {4, 2, addGLLimits_4_2},
    {4, 3, addGLLimits_4_3},
    {4, 4, addGLLimits_4_4},
}};

const std::array<GLLimitRow, 3> glesLimitRows = {{
    {3, 1, addGLESLimits_3_1},
    {3, 0, addGLESLimits_3_0},
    {2, 0, addGLESLimits_2_0},
}};

}  // namespace sysinf

/*
 * Wraps the current GL context through libepoxy. GlInfo records the context's kind and version,
 * and glslHeader turns that plus a dialect into a shader preamble. GlPool creates GL objects and
 * records each name so that releaseAll can delete them all together. RenderTarget builds an
 * offscreen framebuffer from pool objects, and the fullscreen helpers cover the viewport with a
 * single triangle. Every function here makes GL calls, so a context must be current on the calling
 * thread.
 */
#include "glhelpers.h"

#include <cstring>

namespace vistrel40 {

namespace {

// glGetString returns null on error, which becomes an empty string rather than a null pointer
// passed to std::string.
std::string glString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Shader, program or nothing: the log of whichever failed.
std::string shaderLog(GLuint shader) {
    // The reported length counts the terminating NUL, so the resize to strlen trims it off.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

// The same as shaderLog, for a program's link log.
std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
    }
    return log;
}

// Names a stage for error messages; a stage not listed, such as geometry, is called "unknown".
const char* stageName(GLenum stage) {
    switch (stage) {
        case GL_VERTEX_SHADER:
            return "vertex";
        case GL_FRAGMENT_SHADER:
            return "fragment";
        case GL_TESS_CONTROL_SHADER:
            return "tessellation control";
        case GL_TESS_EVALUATION_SHADER:
            return "tessellation evaluation";
        case GL_COMPUTE_SHADER:
            return "compute";
        default:
            return "unknown";
    }
}

}  // namespace

// epoxy reports the version as major·10 + minor: 4.6 becomes 46, which describe prints as "OpenGL
// 4.6".
GlInfo GlInfo::ofCurrentContext() {
    GlInfo info;
    info.desktop = epoxy_is_desktop_gl();
    info.version = epoxy_gl_version();
    info.vendor = glString(GL_VENDOR);
    info.renderer = glString(GL_RENDERER);
    info.versionText = glString(GL_VERSION);
    return info;
}

// Asks epoxy about whichever context is current at call time, not the one this GlInfo was taken
// from.
bool GlInfo::hasExtension(const char* name) const {
    return epoxy_has_gl_extension(name);
}

std::string GlInfo::describe() const {
    return std::string(desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." +
           std::to_string(version % 10);
}

// Only desktop contexts older than 3.3 get V130; for example, desktop 3.2 gives V130. Every ES
// context gets V330.
Glsl simpleDialect(const GlInfo& gl) {
    return gl.desktop && gl.version < 33 ? Glsl::V130 : Glsl::V330;
}

// Both tables are indexed by the Glsl enumerator's value, so their order must follow the enum's.
// On ES the first two dialects both become 300 es, the third 320 es and V430 310 es. `highp`
// changes only the ES float precision, because desktop headers declare none.
std::string glslHeader(const GlInfo& gl, Glsl dialect, bool highp) {
    if (gl.desktop) {
        static const char* const versions[] = {
            "#version 130\n#extension GL_ARB_explicit_attrib_location : require\n", "#version 330 core\n",
            "#version 400 core\n", "#version 430 core\n"};
        return versions[static_cast<int>(dialect)];
    }
    static const char* const versions[] = {"#version 300 es\n", "#version 300 es\n", "#version 320 es\n",
                                           "#version 310 es\n"};
    std::string header = versions[static_cast<int>(dialect)];
    header += highp ? "precision highp float;\n" : "precision mediump float;\n";
    header += "precision highp int;\nprecision highp sampler2DShadow;\nprecision highp sampler2DArray;\n";
    // Image precision is declared only for V430, the one dialect whose header here may use image
    // types.
    if (dialect == Glsl::V430) {
        header += "precision highp image2D;\n";
    }
    return header;
}

namespace {

// Makes one object with the loader's generator and keeps its name.
GLuint generate(std::vector<GLuint>& names, PFNGLGENBUFFERSPROC generator) {
    // Each glGen* passed here takes (GLsizei, GLuint*), which is why the buffer generator's
    // pointer type carries all five.
    GLuint name = 0;
    generator(1, &name);
    names.push_back(name);
    return name;
}

// Skips the GL call when there is nothing to delete. Clearing the list makes a second releaseAll
// harmless.
void deleteAll(std::vector<GLuint>& names, PFNGLDELETEBUFFERSPROC remover) {
    if (!names.empty()) {
        remover(static_cast<GLsizei>(names.size()), names.data());
    }
    names.clear();
}

}  // namespace

GLuint GlPool::buffer() {
    return generate(buffers_, glGenBuffers);
}
GLuint GlPool::texture() {
    return generate(textures_, glGenTextures);
}
GLuint GlPool::vertexArray() {
    return generate(vertexArrays_, glGenVertexArrays);
}
GLuint GlPool::framebuffer() {
    return generate(framebuffers_, glGenFramebuffers);
}
GLuint GlPool::renderbuffer() {
    return generate(renderbuffers_, glGenRenderbuffers);
}

// The program is recorded before compiling, so a failed program is also deleted by releaseAll.
// Compilation stops at the first stage that fails. On failure this returns 0 and sets `error`; on
// success `error` is left untouched.
GLuint GlPool::program(const std::vector<std::pair<GLenum, std::string>>& stages, std::string& error) {
    const GLuint program = glCreateProgram();
    programs_.push_back(program);
    std::vector<GLuint> shaders;
    bool compiled = true;
    for (const auto& stage : stages) {
        const GLuint shader = glCreateShader(stage.first);
        shaders.push_back(shader);
        const char* source = stage.second.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            error = std::string("The ") + stageName(stage.first) +
                    " shader does not compile: " + shaderLog(shader);
            compiled = false;
            break;
        }
        glAttachShader(program, shader);
    }
    if (compiled) {
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "The program does not link: " + programLog(program);
            compiled = false;
        }
    }
    // A linked program keeps its code; the shader objects are not needed.
    for (GLuint shader : shaders) {
        glDeleteShader(shader);
    }
    return compiled ? program : 0;
}

// Afterwards every list is empty, so the pool can be filled again.
void GlPool::releaseAll() {
    // A deleted program lives on while the context holds it. Besides the
    // program in use, Mesa 22.3 llvmpipe (measured by the engine tests)
    // holds the program made current over one with a stage it lacks, for
    // that stage, until a program with the stage is made current and left:
    // the compute pass straight after a frame's last graphics pass, then
    // none, kept the compute program. Making each program current and
    // leaving it lets go of every stage.
    glUseProgram(0);
    for (GLuint name : programs_) {
        GLint linked = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &linked);
        // Only a linked program can be made current, so unlinked ones are skipped.
        if (linked) {
            glUseProgram(name);
            glUseProgram(0);
        }
    }
    for (GLuint name : programs_) {
        glDeleteProgram(name);
    }
    programs_.clear();
    deleteAll(buffers_, glDeleteBuffers);
    deleteAll(textures_, glDeleteTextures);
    deleteAll(vertexArrays_, glDeleteVertexArrays);
    deleteAll(framebuffers_, glDeleteFramebuffers);
    deleteAll(renderbuffers_, glDeleteRenderbuffers);
}

// Applies to the texture bound to GL_TEXTURE_2D on the active unit.
void setSampling(GLenum filter, GLenum wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Any format other than GL_RGBA8 is given half-float data. The result is whether the framebuffer
// is complete; on failure its objects still stay in the pool. The framebuffer is left bound.
bool RenderTarget::create(GlPool& pool, int w, int h, GLenum colorFormat, bool withDepth) {
    width = w;
    height = h;
    color = pool.texture();
    glBindTexture(GL_TEXTURE_2D, color);
    const GLenum type = colorFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_HALF_FLOAT;
    glTexImage2D(GL_TEXTURE_2D, 0, colorFormat, w, h, 0, GL_RGBA, type, nullptr);
    setSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    framebuffer = pool.framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        depth = pool.renderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The viewport is not stored per framebuffer, so it is set on every bind.
void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

// Vertex IDs 0, 1 and 2 give corners (0,0), (2,0) and (0,2). Their clip positions (-1,-1), (3,-1)
// and (-1,3) cover the whole screen with one triangle, and `uv` runs from 0 to 1 across the
// visible part.
const char* const kFullscreenVertexShader = R"(
out vec2 uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// No attributes are read; the vertex array is bound only because a draw call needs one.
void drawFullscreenTriangle(GLuint vertexArray) {
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Reads from the bound read framebuffer, bottom row first. A pack alignment of 1 keeps rows
// tightly packed for any width, and it stays 1 afterwards.
std::vector<unsigned char> readPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Returns -1 for a name that is not an active uniform.
int uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace vistrel40

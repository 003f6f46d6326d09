#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace vistrel40 {

// What the current context is, read from GL itself rather than from the
// context object, which may describe a request rather than the outcome.
struct GlInfo {
    bool desktop = true;
    // 10 * major + minor, as the loader reports it.
    int version = 0;
    std::string vendor;
    std::string renderer;
    std::string versionText;

    static GlInfo ofCurrentContext();
    bool atLeast(int desktopVersion, int esVersion) const {
        return version >= (desktop ? desktopVersion : esVersion);
    }
    bool hasExtension(const char* name) const;
    // "OpenGL 4.5" or "OpenGL ES 3.2".
    std::string describe() const;
};

// GLSL dialects the workloads are written in; each maps to the matching
// OpenGL ES shading language on an ES context. V130 is the OpenGL 3.0 form
// of V330 for the simple workloads: the same shaders, with attribute and
// output locations from GL_ARB_explicit_attrib_location.
enum class Glsl { V130, V330, V400, V430 };

// The dialect of the simple workloads on this context: V130 below OpenGL
// 3.3, else V330.
Glsl simpleDialect(const GlInfo& gl);

// The first lines of every shader: version, and on ES the default precisions
// (medium for float when `highp` is false).
std::string glslHeader(const GlInfo& gl, Glsl dialect, bool highp = true);

// Every GL object a workload makes, so that one call deletes them all while
// the context is still current (engines never touch the context later).
class GlPool {
public:
    GLuint buffer();
    GLuint texture();
    GLuint vertexArray();
    GLuint framebuffer();
    GLuint renderbuffer();
    // Compiles and links; 0 with the driver's log in `error` on failure.
    GLuint program(const std::vector<std::pair<GLenum, std::string>>& stages, std::string& error);
    void releaseAll();

private:
    std::vector<GLuint> buffers_, textures_, vertexArrays_, framebuffers_, renderbuffers_, programs_;
};

// Filter and wrap mode of the bound 2D texture, in both directions.
void setSampling(GLenum filter, GLenum wrap);

// A colour texture with a depth buffer to render into.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;

    // False when the driver declares the framebuffer incomplete.
    bool create(GlPool& pool, int w, int h, GLenum colorFormat = GL_RGBA8, bool withDepth = true);
    void bind() const;
};

// Draws a triangle that covers the viewport; vertex shaders of full-screen
// passes take their position from gl_VertexID (see kFullscreenVertexShader).
void drawFullscreenTriangle(GLuint vertexArray);
extern const char* const kFullscreenVertexShader;

// Reads the bound read framebuffer as RGBA8, bottom row first.
std::vector<unsigned char> readPixels(int width, int height);

int uniform(GLuint program, const char* name);

}  // namespace vistrel40

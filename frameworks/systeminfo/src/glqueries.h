#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "enumentry.h"
#include "systeminfo.h"

// State queries of the context current on the calling thread. Each makes its
// call, reads the GL error once, logs an error at ERROR and returns what the
// call delivered; none throws.
namespace sysinf {

// The text, or empty when the call gives null.
std::string getGLString(GLenum name);
std::string getGLStringi(GLenum name, GLuint index);
// -1 when the call writes nothing.
int getGLInteger(GLenum name);
std::int64_t getGLInteger64(GLenum name);
// The elements of a list query (count enumerant, list enumerant), each named
// from the table or written in decimal.
std::vector<std::string> getGLEnumList(GLenum countName, GLenum listName, const EnumEntry* table);

// The limits one version introduced: appends named values to `limits` and
// fills the fixed members of that version.
using GLLimitFunction = void (*)(GLInfo& gl);

struct GLLimitRow {
    int major;
    int minor;
    GLLimitFunction addLimits;
};

void addNoGLLimits(GLInfo& gl);
void addGLLimits_1_1(GLInfo& gl);
void addGLLimits_1_2(GLInfo& gl);
void addGLLimits_1_3(GLInfo& gl);
void addGLLimits_1_4(GLInfo& gl);
void addGLLimits_2_0(GLInfo& gl);
void addGLLimits_3_0(GLInfo& gl);
void addGLLimits_3_1(GLInfo& gl);
void addGLLimits_3_2(GLInfo& gl);
void addGLLimits_3_3(GLInfo& gl);
void addGLLimits_4_0(GLInfo& gl);
void addGLLimits_4_1(GLInfo& gl);
void addGLLimits_4_2(GLInfo& gl);
void addGLLimits_4_3(GLInfo& gl);
void addGLLimits_4_4(GLInfo& gl);

void addGLESLimits_2_0(GLInfo& gl);
void addGLESLimits_3_0(GLInfo& gl);
void addGLESLimits_3_1(GLInfo& gl);

// Desktop versions 1.0 to 4.4, lowest first; a context of a version runs
// every row up to its own.
extern const std::array<GLLimitRow, 17> desktopGLLimitRows;
// OpenGL ES 3.1, 3.0 and 2.0, highest first; a context runs its row and the
// rows after it.
extern const std::array<GLLimitRow, 3> glesLimitRows;

}  // namespace sysinf

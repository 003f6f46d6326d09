#pragma once

// Shared by the probe and query tests, which run in several executables with
// different environments.

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "log.h"
#include "logsinks.h"
#include "systeminfo.h"

#define REQUIRE_DISPLAY()                                               \
    do {                                                                \
        if (!glprobetest::hasDisplay()) {                               \
            GTEST_SKIP() << "needs an X display (DISPLAY), Xvfb in CI"; \
        }                                                               \
    } while (0)

namespace glprobetest {

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

// Makes a logger with a string sink current for the life of the object.
class LogCapture {
public:
    LogCapture() : previous_(qel::log::getLogger()) {
        logger_.addSink(&sink_);
        qel::log::setLogger(&logger_);
    }
    ~LogCapture() { qel::log::setLogger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return sink_.text(); }
    std::size_t count(const std::string& needle) const {
        std::size_t found = 0;
        for (std::size_t at = text().find(needle); at != std::string::npos;
             at = text().find(needle, at + 1)) {
            ++found;
        }
        return found;
    }

private:
    qel::log::Logger logger_;
    qel::LogSinkString sink_;
    qel::log::Logger* previous_;
};

// The value of the first entry of that name; fails the test when there is none.
inline long limit(const sysinf::GLInfo& gl, const std::string& name) {
    for (const auto& entry : gl.limits) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    ADD_FAILURE() << "no limit " << name;
    return -1;
}

// Every value listed under the name, in order.
inline std::vector<long> limitValues(const sysinf::GLInfo& gl, const std::string& name) {
    std::vector<long> values;
    for (const auto& entry : gl.limits) {
        if (entry.first == name) {
            values.push_back(entry.second);
        }
    }
    return values;
}

inline std::set<std::string> repeatedLimitNames(const sysinf::GLInfo& gl) {
    std::map<std::string, int> counts;
    for (const auto& entry : gl.limits) {
        ++counts[entry.first];
    }
    std::set<std::string> repeated;
    for (const auto& entry : counts) {
        if (entry.second > 1) {
            repeated.insert(entry.first);
        }
    }
    return repeated;
}

inline std::size_t distinctLimitNames(const sysinf::GLInfo& gl) {
    std::set<std::string> names;
    for (const auto& entry : gl.limits) {
        names.insert(entry.first);
    }
    return names.size();
}

// The names that the 3.2 row repeats from the 1.1, 1.3 and 2.0 rows, and the
// one that the 4.0 row lists twice.
inline std::set<std::string> namesRepeatedUpToFourFour() {
    return {"GL_MAX_LIST_NESTING",
            "GL_MAX_EVAL_ORDER",
            "GL_MAX_LIGHTS",
            "GL_MAX_CLIP_PLANES",
            "GL_MAX_PIXEL_MAP_TABLE",
            "GL_MAX_ATTRIB_STACK_DEPTH",
            "GL_MAX_MODELVIEW_STACK_DEPTH",
            "GL_MAX_NAME_STACK_DEPTH",
            "GL_MAX_PROJECTION_STACK_DEPTH",
            "GL_MAX_TEXTURE_STACK_DEPTH",
            "GL_MAX_CLIENT_ATTRIB_STACK_DEPTH",
            "GL_MAX_TEXTURE_UNITS",
            "GL_MAX_TEXTURE_COORDS",
            "GL_MAX_VERTEX_STREAMS"};
}

// Values that the registry aliases and the repeated rows tie together, so a
// name queried under the wrong enumerant shows.
inline void expectConsistentLimits(const sysinf::GLInfo& gl) {
    EXPECT_EQ(limit(gl, "GL_MAX_CLIP_PLANES"), limit(gl, "GL_MAX_CLIP_DISTANCES"));
    EXPECT_EQ(limit(gl, "GL_MAX_VARYING_FLOATS"), limit(gl, "GL_MAX_VARYING_COMPONENTS"));
    EXPECT_EQ(gl.majorVersion, limit(gl, "GL_MAJOR_VERSION"));
    EXPECT_EQ(gl.minorVersion, limit(gl, "GL_MINOR_VERSION"));
    EXPECT_GT(limit(gl, "GL_MAX_TEXTURE_SIZE"), 0);
    EXPECT_GT(gl.maxViewportDims[0], 0);
    EXPECT_GT(gl.maxViewportDims[1], 0);
    EXPECT_GE(gl.aliasedLineWidthRange[1], gl.aliasedLineWidthRange[0]);
    EXPECT_GE(gl.aliasedPointSizeRange[1], gl.aliasedPointSizeRange[0]);
    EXPECT_GE(gl.aliasedLineWidthRange[0], 0);
    EXPECT_NE("", gl.shadingLanguageVersion);
}

}  // namespace glprobetest

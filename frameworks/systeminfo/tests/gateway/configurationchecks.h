#pragma once

// Helpers shared by the configuration tests, which run in several
// executables because the OpenCL library and its driver settings are fixed
// once per process.

#include <sstream>
#include <string>
#include <vector>

#include "configuration.h"
#include "systeminfo.h"

namespace gatewaytest {

// One line per configuration, so a failure shows the whole list.
inline std::string describe(const Configuration& configuration) {
    std::string text = configuration.getName() + " | " + configuration.getType() + " | " +
                       (configuration.isEnabled() ? "enabled" : "disabled") + " | " +
                       configuration.getError() + " |";
    for (const tfw::ApiDefinition& api : configuration.getApiDefinitions()) {
        text += " [" + api.toString() + "]";
    }
    text += " |";
    for (const std::string& feature : configuration.getFeatures()) {
        text += " " + feature;
    }
    return text;
}

inline std::vector<std::string> describe(const std::vector<Configuration>& configurations) {
    std::vector<std::string> lines;
    for (const Configuration& configuration : configurations) {
        lines.push_back(describe(configuration));
    }
    return lines;
}

// White space runs made single blanks, outer ones dropped; written apart
// from the code under test on purpose.
inline std::string squeezeBlanks(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string result;
    while (in >> word) {
        result += (result.empty() ? "" : " ") + word;
    }
    return result;
}

// A machine whose graphics configuration is easy to recognise in every
// OpenCL configuration: OpenGL 4.5 with two extensions and a battery.
inline sysinf::SystemInfo graphicsMachine() {
    sysinf::SystemInfo info;
    info.hasGl = true;
    info.gl.renderer = "Test Renderer";
    info.gl.majorVersion = 4;
    info.gl.minorVersion = 5;
    info.gl.extensions = {"GL_ARB_one", "GL_ARB_two"};
    info.battery.emplace_back();
    return info;
}

inline const char* graphicsApi() {
    return "[OpenGL 4.5 extensions: GL_ARB_one, GL_ARB_two]";
}

}  // namespace gatewaytest

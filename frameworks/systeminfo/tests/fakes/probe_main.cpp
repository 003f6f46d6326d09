// Runs loader and collector steps in a process of its own, since the loaders
// keep process-wide state: each argument is one step, and each step reports
// in probeformat.h lines, interleaved with what the loaders print.
//   cl-init[=PATH]   clew::init with no path or PATH
//   cl-unload        clew::unload
//   cl-levels        the graded levels and version pairs
//   cl-collect[=BRAND]  sysinf::collectCLInfo, with BRAND as the build brand
//   cuda-init[=PATH], cuda-unload, cuda-levels, cuda-collect  the same for CUDA

#include <exception>
#include <iostream>
#include <string>

#include "clew.h"
#include "clinfocollector.h"
#include "cudacollector.h"
#include "cudaw.h"
#include "probeformat.h"
#include "systeminfo.h"

namespace {

// Written to loadedFrom before each init, so the output shows whether init wrote a path.
const char* const untouched = "(untouched)";

// Escaping keeps newlines and NULs in driver texts from splitting a line. std::endl flushes, so
// each line keeps its place among the other output.
void put(const std::string& key, const std::string& value) {
    std::cout << "=" << key << "=" << probe::escape(value) << std::endl;
}

template <class T>
void put(const std::string& key, const T& value) {
    put(key, std::to_string(value));
}

// Writes the count under key, then each item under key/index: key "x" with {"a","b"} gives x=2,
// x/0=a and x/1=b.
void putList(const std::string& key, const std::vector<std::string>& items) {
    put(key, items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        put(key + "/" + std::to_string(i), items[i]);
    }
}

// The key already names the platform and device, so all of a device's lines share one prefix such
// as "cl p0d1".
void putDevice(const std::string& key, const sysinf::CLDeviceInfo& device) {
    put(key + " name", device.name);
    put(key + " vendor", device.vendor);
    put(key + " type", device.type);
    put(key + " driverVersion", device.driverVersion);
    put(key + " profile", device.profile);
    put(key + " version", device.version);
    put(key + " openclCVersion", device.openclCVersion);
    put(key + " error", device.error);
    put(key + " maxWorkItemSizes", std::to_string(device.maxWorkItemSizes[0]) + " " +
                                       std::to_string(device.maxWorkItemSizes[1]) + " " +
                                       std::to_string(device.maxWorkItemSizes[2]));
    put(key + " imageFormats", device.imageFormats.size());
    put(key + " strings", device.stringInfo.size());
    for (const auto& entry : device.stringInfo) {
        put(key + " string " + entry.first, entry.second);
    }
    put(key + " lists", device.listInfo.size());
    for (const auto& entry : device.listInfo) {
        putList(key + " list " + entry.first, entry.second);
    }
    put(key + " ulongs", device.ulongInfo.size());
    for (const auto& entry : device.ulongInfo) {
        put(key + " ulong " + entry.first, entry.second);
    }
}

// Platform keys are "cl p" plus an index, and device keys add "d" and an index, as in "cl p0d1
// name".
void putCl(const sysinf::SystemInfo& info) {
    put("cl hasCl", info.hasCl ? 1 : 0);
    put("cl driverPath", info.cl.driverPath);
    put("cl platforms", info.cl.platforms.size());
    for (size_t i = 0; i < info.cl.platforms.size(); ++i) {
        const sysinf::CLPlatformInfo& platform = info.cl.platforms[i];
        const std::string key = "cl p" + std::to_string(i);
        put(key + " vendor", platform.vendor);
        put(key + " name", platform.name);
        put(key + " version", platform.version);
        put(key + " profile", platform.profile);
        putList(key + " extensions", platform.extensions);
        put(key + " devices", platform.devices.size());
        for (size_t j = 0; j < platform.devices.size(); ++j) {
            putDevice(key + "d" + std::to_string(j), platform.devices[j]);
        }
    }
}

// Each attribute becomes one value, "name number", under "cuda dN attribute/J".
void putCuda(const sysinf::SystemInfo& info) {
    put("cuda hasCuda", info.hasCuda ? 1 : 0);
    put("cuda driverVersion", info.cuda.driverVersion);
    put("cuda devices", info.cuda.devices.size());
    for (size_t i = 0; i < info.cuda.devices.size(); ++i) {
        const sysinf::CudaDeviceInfo& device = info.cuda.devices[i];
        const std::string key = "cuda d" + std::to_string(i);
        put(key + " name", device.name);
        put(key + " driverVersion", device.driverVersion);
        put(key + " totalMemory", device.totalMemory);
        put(key + " attributes", device.attributes.size());
        for (size_t j = 0; j < device.attributes.size(); ++j) {
            put(key + " attribute/" + std::to_string(j),
                device.attributes[j].first + " " + std::to_string(device.attributes[j].second));
        }
    }
}

// One line per init, for example "0 from=(untouched) loaded=0" when init did not write a path.
void putInit(const std::string& key, int result, const std::string& loadedFrom, bool loaded) {
    put(key, std::to_string(result) + " from=" + loadedFrom + " loaded=" + (loaded ? "1" : "0"));
}

// hasArgument tells "cl-init=" (an empty path) apart from "cl-init" (a null path), since both give
// an empty argument.
void step(const std::string& command, const std::string& argument, bool hasArgument) {
    if (command == "cl-init") {
        std::string loadedFrom = untouched;
        const int result = clew::init(hasArgument ? &argument : nullptr, &loadedFrom);
        putInit(command, result, loadedFrom, clew::isLoaded());
    } else if (command == "cl-unload") {
        put(command, clew::unload());
    } else if (command == "cl-levels") {
        int major = 0, minor = 0, glMajor = 0, glMinor = 0;
        clew::getVersion(&major, &minor);
        clew::getGLSharingVersion(&glMajor, &glMinor);
        put(command, std::to_string(clew::getVersionLevel()) + " " + std::to_string(major) + "." +
                         std::to_string(minor) + " " + std::to_string(clew::getGLSharingLevel()) + " " +
                         std::to_string(glMajor) + "." + std::to_string(glMinor));
    } else if (command == "cl-collect") {
        sysinf::SystemInfo info;
        if (hasArgument) {
            // The brand is set under this extra key before collecting, so the collector reads it
            // from info.
            info.os.extra["build_details/ZUTPD_OS_BUILD_BRAND"] = argument;
        }
        sysinf::collectCLInfo(info);
        putCl(info);
    } else if (command == "cuda-init") {
        std::string loadedFrom = untouched;
        const int result = cudaw::init(hasArgument ? &argument : nullptr, &loadedFrom);
        putInit(command, result, loadedFrom, cudaw::isLoaded());
    } else if (command == "cuda-unload") {
        // unload's result is not reported; the line shows isLoaded afterwards instead.
        cudaw::unload();
        put(command, cudaw::isLoaded() ? 1 : 0);
    } else if (command == "cuda-levels") {
        int major = 0, minor = 0, glMajor = 0, glMinor = 0;
        cudaw::getFunctionSetVersion(&major, &minor);
        cudaw::getGLFunctionSetVersion(&glMajor, &glMinor);
        put(command, std::to_string(cudaw::getFunctionSetLevel()) + " " + std::to_string(major) + "." +
                         std::to_string(minor) + " " + std::to_string(cudaw::getGLFunctionSetLevel()) + " " +
                         std::to_string(glMajor) + "." + std::to_string(glMinor));
    } else if (command == "cuda-collect") {
        sysinf::SystemInfo info;
        sysinf::collectCudaInfo(info);
        putCuda(info);
        // Shows whether collecting left the CUDA library loaded.
        put("cuda loaded", cudaw::isLoaded() ? 1 : 0);
    } else {
        // An unknown command only gets a report line, and the steps after it still run.
        put("unknown", command);
    }
}

}  // namespace

// Steps run in order in this one process, so state from one step carries into the next. Each
// argument is split at its first '=', so a path may itself contain '='. A std::exception ends the
// run with exit code 2 and skips the remaining steps.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t equals = arg.find('=');
        try {
            step(arg.substr(0, equals), equals == std::string::npos ? std::string() : arg.substr(equals + 1),
                 equals != std::string::npos);
        } catch (const std::exception& e) {
            put("exception", std::string(e.what()));
            return 2;
        }
    }
    return 0;
}

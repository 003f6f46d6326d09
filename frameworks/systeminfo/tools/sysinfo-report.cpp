// Diagnostic report: runs the machine collection in the order the service
// runs it and prints the resulting device properties as JSON on standard
// output, one key per line, so they can be held against what the system's
// own tools report. Log lines and the time of each step go to standard error.

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include "clinfocollector.h"
#include "cudacollector.h"
#include "deviceinfocollector.h"
#include "format.h"
#include "glprobe.h"
#include "linuxdeviceinfocollector.h"
#include "log.h"
#include "logsinks.h"
#include "properties.h"
#include "propertywriter.h"
#include "systeminfo.h"

namespace {

double timeStep(const char* name, const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%-24s %10.1f ms\n", name, spent.count());
    return spent.count();
}

// The OpenCL and CUDA sections, in the service's order: after the OpenGL ES
// hook, before the desktop OpenGL probe. Their loaders report on standard
// output in "[clew] " and "[cudaw] " lines, ahead of the JSON.
double collectComputeSections(sysinf::SystemInfo& info) {
    double spent = timeStep("opencl", [&] { sysinf::collectCLInfo(info); });
    spent += timeStep("cuda", [&] { sysinf::collectCudaInfo(info); });
    return spent;
}

}  // namespace

int main() {
    qel::LogSinkCerr sink;
    qel::log::Logger logger;
    logger.addSink(&sink);
    qel::log::setLogger(&logger);

    try {
        sysinf::SystemInfo info;
        sysinf::Properties properties;
        double total = 0;
        total += timeStep("device", [&] {
            sysinf::LinuxDeviceInfoCollector collector;
            sysinf::collect(collector, info);
        });
        total += timeStep("gles", [&] { sysinf::collectGLESInfo(info); });
        total += collectComputeSections(info);
        total += timeStep("gl", [&] { sysinf::collectGLInfo(info); });
        total += timeStep("properties",
                          [&] { sysinf::writeProperties(info, sysinf::PropertyWriter(properties)); });
        std::fprintf(stderr, "%-24s %10.1f ms\n", "total", total);

        const std::string json = properties.toJson(false);
        std::cout << json;
        if (json.empty() || json.back() != '\n') {
            std::cout << '\n';
        }
        std::cout.flush();
    } catch (const std::exception& error) {
        qel::log::write(qel::log::eError, error.what());
        qel::log::setLogger(nullptr);
        return 1;
    }
    qel::log::setLogger(nullptr);
    return 0;
}

// Diagnostic report: runs the machine collection in the order the service
// runs it and prints the resulting device properties as JSON on standard
// output, one key per line, so they can be held against what the system's
// own tools report. Log lines and the time of each step go to standard error.

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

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
#include "standarddescriptors.h"
#include "systeminfo.h"

// Configurations and information page items.
#include "apidefinition.h"
#include "configuration.h"
#include "systeminfoitem.h"
#include "systeminfoitems.h"
#include "testconfigurations.h"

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

// ---------------------------------------------------------------------------
// After the properties: the test configurations the service would register
// for this machine and the rows its information page would show, built from
// the same collected record. Plain text, one section each, headed "== ".

namespace {

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    return text;
}

std::string cellText(const CellValue& value) {
    switch (value.type) {
        case CellType::Integer:
            return std::to_string(value.integer);
        case CellType::Float: {
            std::ostringstream out;
            out << value.real;
            return out.str();
        }
        case CellType::String:
        case CellType::Blob:
            return oneLine(value.text);
        case CellType::Null:
            break;
    }
    return std::string();
}

void printConfigurations(const sysinf::SystemInfo& info) {
    std::vector<Configuration> configurations = sysinf::buildCLConfigurations(info);
    configurations.push_back(sysinf::buildGPUConfiguration(info));
    std::cout << "\n== Test configurations: " << configurations.size() << "\n";
    for (const Configuration& configuration : configurations) {
        std::cout << configuration.getType() << "\t" << configuration.getName();
        if (!configuration.isEnabled()) {
            std::cout << "\tdisabled: " << configuration.getError();
        }
        std::cout << "\n";
        for (const tfw::ApiDefinition& api : configuration.getApiDefinitions()) {
            std::cout << "\tapi\t" << tfw::ApiDefinition::typeToString(api.type) << " " << api.major << "."
                      << api.minor << ", " << api.extensions.size() << " extensions\n";
        }
        std::string features;
        for (const std::string& feature : configuration.getFeatures()) {
            features += (features.empty() ? "" : " ") + feature;
        }
        std::cout << "\tfeatures\t" << features << "\n";
    }
}

void printItems(const sysinf::SystemInfo& info) {
    std::vector<SystemInfoItem> items;
    sysinf::SystemInfoItemSink sink(items, std::string());
    sysinf::buildSystemInfoItems(info, sink);
    std::cout << "\n== Information page items: " << items.size() << "\n";
    for (const SystemInfoItem& item : items) {
        std::cout << item.id << "\t" << item.title << "\t" << oneLine(item.major) << "\t"
                  << oneLine(item.minor) << "\n";
        for (const SystemInfoAttribute& attribute : item.attributes) {
            std::cout << "\t" << attribute.name << "\t" << cellText(attribute.value) << "\n";
        }
    }
}

}  // namespace
// ---------------------------------------------------------------------------

int main() {
    qel::ensureStandardDescriptors();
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

        printConfigurations(info);
        printItems(info);
        std::cout.flush();
    } catch (const std::exception& error) {
        qel::log::write(qel::log::eError, error.what());
        qel::log::setLogger(nullptr);
        return 1;
    }
    qel::log::setLogger(nullptr);
    return 0;
}

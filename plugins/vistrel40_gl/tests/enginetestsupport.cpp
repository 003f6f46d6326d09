#include "enginetestsupport.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "embeddedfiles.h"
#include "error.h"

tfw::Descriptor embeddedDescriptor(const std::string& testId) {
    const void* text = findEmbeddedResource(("config/" + testId + ".json").c_str(), nullptr);
    if (!text) {
        throw std::runtime_error("no embedded descriptor " + testId);
    }
    qel::JsonValue json;
    json.parse(static_cast<const char*>(text), qel::throwOnError);
    tfw::Descriptor descriptor;
    descriptor.fromJson(json);
    return descriptor;
}

TestWindow::TestWindow(int width, int height) {
    window_.setConfig(GraphicsConfig{8, 8, 8, -1, 24, -1, -1, false});
    window_.create(width, height, "engine test", false, {tfw::ApiDefinition(tfw::ApiDefinition::GL, 3, 3)},
                   "desktop_core", true);
    context_ = std::make_unique<GLFWGraphicsContext>(window_.handle(), false);
}

namespace {

void* plugin() {
    static void* handle = dlopen(VISTREL40_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    }
    return handle;
}

}  // namespace

EngineOutcome runEngine(GraphicsContext& context, const tfw::Descriptor& descriptor,
                        void (*duringRun)(tfw::TestEngine&), bool cancelBeforeInit,
                        const std::string& descriptorText) {
    const std::string symbol = "create_test_" + descriptor.factory_method;
    auto factory = reinterpret_cast<tfw::TestEngineFactory>(dlsym(plugin(), symbol.c_str()));
    if (!factory) {
        throw std::runtime_error("the plug-in lacks " + symbol);
    }
    std::unique_ptr<tfw::TestEngine> engine(factory());
    engine->setGraphicsContext(&context);
    engine->setDescriptor(descriptorText.empty() ? descriptor.toJson().toString() : descriptorText);
    if (cancelBeforeInit) {
        engine->cancel();
    }
    EngineOutcome outcome;
    outcome.loaded = engine->init();
    if (outcome.loaded) {
        std::thread helper;
        if (duringRun) {
            helper = std::thread([&engine, duringRun] { duringRun(*engine); });
        }
        const auto start = std::chrono::steady_clock::now();
        engine->run();
        outcome.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (helper.joinable()) {
            helper.join();
        }
    }
    qel::JsonValue json;
    json.parse(engine->getResult().c_str(), qel::throwOnError);
    outcome.group.fromJson(json);
    return outcome;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    unsetenv(name_.c_str());
}

// A test engine that does what its descriptor's raw_config tells it, for the
// runner's tests and the run command's. Without a script it renders: it
// clears the context to a colour, reads the colour back and swaps, and
// reports what it saw and the environment it was given.
//
//   "init": false            init fails, as it does once cancelled; getResult
//                            then answers "init_result"
//   "init_result": text      the JSON text getResult gives after init
//   "run_result": text       the JSON text getResult gives after run
//   "report_cancelled": b    what isCancelled answers, whatever happened
//   "wait_for_cancel": text  "init" or "run" blocks until cancel (10 s at most)
//   "init_ms": n             init takes n milliseconds, as a slow load does
//   "throw_in_init": text    init throws std::runtime_error with that text
//   "throw_in_run": text     run throws std::runtime_error with that text
//   "throw_other_in_run": b  run throws an int
//
// The factory "throwing" throws std::runtime_error "the factory threw".
//
// Every call is recorded in the engine journal as ENGINE_NAME + ":" + call.
#include <epoxy/gl.h>

#include <Poco/Thread.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "enginejournal.h"
#include "error.h"
#include "graphicscontext.h"
#include "json/jsonvalue.h"
#include "resultgroup.h"
#include "testengine.h"

#ifndef ENGINE_NAME
#define ENGINE_NAME "scripted"
#endif

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void note(const std::string& call) {
    enginejournal::record(std::string(ENGINE_NAME) + ":" + call);
}

std::string text(const qel::JsonValue& value) {
    return value.string("");
}

class ScriptedEngine : public tfw::TestEngine {
public:
    ScriptedEngine() { note("factory"); }
    ~ScriptedEngine() override { note("destroyed"); }

    void setDescriptor(const std::string& descriptorJson) override {
        note("setDescriptor");
        descriptor_.parse(descriptorJson.c_str(), qel::throwOnError);
    }

    bool init() override {
        note("init");
        if (text(script()["wait_for_cancel"]) == "init") {
            waitForCancel();
        }
        if (script()["throw_in_init"].isString()) {
            throw std::runtime_error(text(script()["throw_in_init"]));
        }
        const long initMs = static_cast<long>(script()["init_ms"].number(0));
        if (initMs > 0) {
            Poco::Thread::sleep(initMs);
        }
        return !cancelled_ && script()["init"].boolean(true);
    }

    void setGraphicsContext(GraphicsContext* context) override {
        note(context != nullptr ? "setGraphicsContext" : "setGraphicsContext(null)");
        context_ = context;
    }

    void run() override {
        note("run");
        Poco::Thread* thread = Poco::Thread::current();
        if (thread != nullptr && thread->getPriority() == Poco::Thread::PRIO_HIGHEST) {
            note("priority highest");
        }
        if (text(script()["wait_for_cancel"]) == "run") {
            waitForCancel();
        }
        if (script()["throw_in_run"].isString()) {
            throw std::runtime_error(text(script()["throw_in_run"]));
        }
        if (script()["throw_other_in_run"].isBoolean()) {
            throw 42;
        }
        ran_ = true;
        if (context_ != nullptr) {
            render();
        }
    }

    std::string getResult() override {
        note("getResult");
        const char* key = ran_ ? "run_result" : "init_result";
        if (script()[key].isString()) {
            return text(script()[key]);
        }
        return report();
    }

    void cancel() override {
        note("cancel");
        cancelled_ = true;
    }

    bool isCancelled() override {
        note("isCancelled");
        return script()["report_cancelled"].boolean(cancelled_.load());
    }

private:
    const qel::JsonValue& script() const { return descriptor_["raw_config"]; }
    const qel::JsonValue& env() const { return descriptor_["env"]; }

    void waitForCancel() {
        note("waiting");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cancelled_ && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void render() {
        if (!context_->makeCurrent()) {
            note("makeCurrent failed");
            return;
        }
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        version_ = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        pixel_ = std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]) +
                 "," + std::to_string(pixel[3]);
        viewport_ = std::to_string(viewport[2]) + "x" + std::to_string(viewport[3]);
        context_->swapBuffers();
        context_->detachThread();
    }

    // An OK group that echoes what the engine was given and what it saw.
    std::string report() const {
        tfw::Result result;
        result.test_id = text(descriptor_["test_id"]);
        result.result_id = result.test_id;
        result.status = tfw::Result::OK;
        result.score = 1;
        result.unit = "Frames";
        result.gfx_result.surface_width = static_cast<int>(env()["width"].number(-1));
        result.gfx_result.surface_height = static_cast<int>(env()["height"].number(-1));
        result.gfx_result.graphics_version = version_;
        tfw::ResultGroup group;
        group.addResult(result);
        group.flags = {
            "engine=" ENGINE_NAME,
            "pixel=" + pixel_,
            "viewport=" + viewport_,
            "context type=" + std::to_string(context_ != nullptr ? context_->type() : 0),
            "core profile=" +
                std::to_string(context_ != nullptr && context_->hasFlag(GraphicsContext::FLAG_CORE_PROFILE)),
            "play_time=" + std::to_string(static_cast<long>(script()["play_time"].number(-1))),
            "read_path=" + text(env()["read_path"]),
            "write_path=" + text(env()["write_path"]),
            "timestamp=" + text(env()["timestamp"])};
        std::string json;
        group.toJson().toString(json, true);
        return json;
    }

    GraphicsContext* context_ = nullptr;
    qel::JsonValue descriptor_;
    std::atomic<bool> cancelled_{false};
    bool ran_ = false;
    std::string version_;
    std::string pixel_;
    std::string viewport_;
};

}  // namespace

EXPORT tfw::TestEngine* create_test_scripted() {
    return new ScriptedEngine;
}

EXPORT tfw::TestEngine* create_test_null() {
    return nullptr;
}

EXPORT tfw::TestEngine* create_test_throwing() {
    note("factory");
    throw std::runtime_error("the factory threw");
}

// The stand-in for the real engine library answers for two embedded tests:
// one that asks for an OpenGL 3.0 context and one for 4.1.
EXPORT tfw::TestEngine* create_test_gl_alu() {
    return new ScriptedEngine;
}

EXPORT tfw::TestEngine* create_test_gl_nightgrid_off() {
    return new ScriptedEngine;
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <malloc.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "enginetestsupport.h"
#include "fernwoodimage.h"
#include "framegate.h"
#include "glhelpers.h"
#include "testrunner.h"

namespace {

struct EmbeddedCase {
    const char* testId;
    const char* unit;
};

// Every embedded descriptor with the unit its test list gives it.
const EmbeddedCase kEmbedded[] = {
    {"gl_nightgrid", "Frames"},
    {"gl_nightgrid_off", "Frames"},
    {"gl_nightgrid_fixed_off", "Frames"},
    {"gl_nightgrid31", "Frames"},
    {"gl_nightgrid31_off", "Frames"},
    {"gl_nightgrid31_fixed_off", "Frames"},
    {"gl_nightgrid311_wqhd_off", "Frames"},
    {"gl_nightgrid311_fixed_wqhd_off", "Frames"},
    {"gl_nightgrid31_battery", "Frame"},
    {"gl_fernwood", "Frames"},
    {"gl_fernwood_off", "Frames"},
    {"gl_fernwood_fixed_off", "Frames"},
    {"gl_fernwood_battery", "Frame"},
    {"gl_fernwood_qmatch", "mB PSNR"},
    {"gl_fernwood_qmatch_highp", "mB PSNR"},
    {"gl_4", "Frames"},
    {"gl_4_off", "Frames"},
    {"gl_4_fixed_off", "Frames"},
    {"gl_alu", "Frames"},
    {"gl_alu_off", "Frames"},
    {"gl_alu2", "Frames"},
    {"gl_alu2_off", "Frames"},
    {"gl_blending", "MB/s"},
    {"gl_blending_off", "MB/s"},
    {"gl_driver", "Frames"},
    {"gl_driver_off", "Frames"},
    {"gl_driver2", "Frames"},
    {"gl_driver2_off", "Frames"},
    {"gl_fill", "MTexel/s"},
    {"gl_fill_off", "MTexel/s"},
    {"gl_fill2", "MTexel/s"},
    {"gl_fill2_off", "MTexel/s"},
    {"gl_tess", "Frames"},
    {"gl_tess_off", "Frames"},
};

void PrintTo(const EmbeddedCase& c, std::ostream* os) {
    *os << c.testId;
}

class EmbeddedDescriptor : public testing::TestWithParam<EmbeddedCase> {};

// On llvmpipe's OpenGL 4.5 every embedded test loads, runs its short play
// time and reports a positive score, its frames and a chart.
TEST_P(EmbeddedDescriptor, RunsAndReportsAScoreAndAChart) {
    const EmbeddedCase c = GetParam();
    ScopedEnv playTime("VISTREL_PLAY_MS", "150");
    TestSurface surface;
    const tfw::Descriptor descriptor = embeddedDescriptor(c.testId);
    const EngineOutcome outcome = runEngine(surface, descriptor);
    ASSERT_TRUE(outcome.ran) << outcome.group.toJson().toString();
    ASSERT_FALSE(outcome.group.results.empty());
    EXPECT_EQ(c.testId, outcome.group.test_id);

    const tfw::Result& result = outcome.group.results[0];
    EXPECT_EQ(tfw::Result::OK, result.status) << result.error_string;
    EXPECT_GT(result.score, 0);
    EXPECT_EQ(c.unit, result.unit);
    EXPECT_EQ(c.testId, result.desc.test_id);
    EXPECT_GE(result.load_time, 0);
    EXPECT_GE(result.measured_time, 0);
    EXPECT_GE(result.elapsed_time, result.measured_time);
    EXPECT_GE(result.gfx_result.frame_count, 1);
    EXPECT_EQ(static_cast<size_t>(result.gfx_result.frame_count), result.gfx_result.frametimes.size());
    EXPECT_NE(std::string::npos, result.gfx_result.renderer.find("llvmpipe"));
    const bool offscreen = descriptor.getRawNumber("screenmode", 0) == 1;
    EXPECT_EQ(offscreen ? static_cast<int>(descriptor.getRawNumber("offscreen_width")) : 320,
              result.gfx_result.surface_width);
    EXPECT_EQ(offscreen ? static_cast<int>(descriptor.getRawNumber("offscreen_height")) : 180,
              result.gfx_result.surface_height);

    ASSERT_EQ(1u, outcome.group.charts.size());
    const tfw::Chart& chart = outcome.group.charts[0];
    ASSERT_EQ(1u, chart.values.size());
    EXPECT_EQ("Time (s)", chart.domain.name);
    EXPECT_FALSE(chart.domain.values.empty());
    EXPECT_EQ(chart.domain.values.size(), chart.values[0].values.size());
    EXPECT_GT(chart.values[0].values[0], 0);
}

INSTANTIATE_TEST_SUITE_P(All, EmbeddedDescriptor, testing::ValuesIn(kEmbedded),
                         [](const testing::TestParamInfo<EmbeddedCase>& info) { return info.param.testId; });

// The shaders are written once for both APIs; on OpenGL ES each family
// compiles in its ES dialect and runs.
TEST(EngineOnEs, EveryFamilyRunsOnOpenGlEs32) {
    ScopedEnv playTime("VISTREL_PLAY_MS", "100");
    TestSurface surface(320, 180, TestSurface::Es);
    for (const char* id : {"gl_fernwood", "gl_nightgrid", "gl_4", "gl_fernwood_qmatch", "gl_alu", "gl_alu2",
                           "gl_blending", "gl_driver2", "gl_fill2", "gl_tess"}) {
        SCOPED_TRACE(id);
        tfw::Descriptor descriptor = embeddedDescriptor(id);
        descriptor.raw_config["screenmode"] = 0;
        const EngineOutcome outcome = runEngine(surface, descriptor);
        ASSERT_FALSE(outcome.group.results.empty());
        const tfw::Result& result = outcome.group.results[0];
        EXPECT_EQ(tfw::Result::OK, result.status) << result.error_string;
        EXPECT_GT(result.score, 0);
        EXPECT_EQ(0u, result.gfx_result.graphics_version.find("OpenGL ES 3.2"));
    }
}

TEST(EngineQuality, GpuPictureMatchesTheCpuReferenceClosely) {
    for (const char* id : {"gl_fernwood_qmatch", "gl_fernwood_qmatch_highp"}) {
        SCOPED_TRACE(id);
        TestSurface surface;
        const EngineOutcome outcome = runEngine(surface, embeddedDescriptor(id));
        ASSERT_TRUE(outcome.ran);
        const tfw::Result& result = outcome.group.results.at(0);
        EXPECT_EQ(tfw::Result::OK, result.status) << result.error_string;
        // 40 dB: only rounding and the odd edge pixel differ.
        EXPECT_GT(result.score, 4000);
        EXPECT_LE(result.score, 10000);
        // The single frame ends the run at once.
        EXPECT_EQ(1, result.gfx_result.frame_count);
    }
}

TEST(EngineQuality, PsnrOfPictures) {
    const std::vector<unsigned char> black(4 * 4, 0);
    std::vector<unsigned char> grey = black;
    for (size_t i = 0; i < grey.size(); i += 4) {
        grey[i] = grey[i + 1] = grey[i + 2] = 255;
        grey[i + 3] = 7;  // alpha does not count
    }
    EXPECT_DOUBLE_EQ(100, vistrel40::psnrDb(black, black, 100));
    EXPECT_DOUBLE_EQ(0, vistrel40::psnrDb(black, grey, 100));
    std::vector<unsigned char> oneOff = black;
    oneOff[0] = 1;  // MSE 1/12
    EXPECT_NEAR(10 * std::log10(255.0 * 255.0 * 12), vistrel40::psnrDb(black, oneOff, 100), 1e-9);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lastFrameOf(TestSurface& surface, const tfw::Descriptor& descriptor, const std::string& path) {
    ScopedEnv screenshot("VISTREL_SCREENSHOT", path);
    const EngineOutcome outcome = runEngine(surface, descriptor);
    EXPECT_EQ(tfw::Result::OK, outcome.group.results.at(0).status);
    const std::string bytes = fileBytes(path);
    std::remove(path.c_str());
    return bytes;
}

// With a fixed animation step a frame depends only on its index, not on how
// fast the machine drew the frames before it.
TEST(EngineFixedStep, TwoRunsRenderTheSameFrame) {
    for (const char* id : {"gl_fernwood_fixed_off", "gl_nightgrid31_fixed_off"}) {
        SCOPED_TRACE(id);
        TestSurface surface;
        tfw::Descriptor descriptor = embeddedDescriptor(id);
        descriptor.raw_config["offscreen_width"] = 480;
        descriptor.raw_config["offscreen_height"] = 270;
        descriptor.raw_config["max_rendered_frames"] = 6;
        const std::string path = testing::TempDir() + "fixedstep_" + std::to_string(getpid()) + ".png";
        const std::string first = lastFrameOf(surface, descriptor, path);
        ASSERT_GT(first.size(), 1000u);
        // A slow first run must not change the picture.
        descriptor.raw_config["fps_limit"] = 40.0;
        EXPECT_EQ(first, lastFrameOf(surface, descriptor, path));
        // And the check can see a difference: one frame later moves the scene.
        descriptor.raw_config["max_rendered_frames"] = 7;
        EXPECT_NE(first, lastFrameOf(surface, descriptor, path));
    }
}

// A cancel lands between two pieces of a frame, not at its end: the run
// returns within a second of it even for the heaviest frames at full HD on a
// busy machine, where one frame alone can take longer than that. The quality
// test's one frame is followed by a CPU reference, seconds long at 4K, which
// a cancel ends as well.
TEST(EngineCancel, RunReturnsWithinASecondOfTheCancel) {
    struct Case {
        const char* testId;
        int width;  // the descriptor's own size when 0
        int height;
    };
    for (const Case& c :
         {Case{"gl_4_off", 0, 0}, Case{"gl_nightgrid_off", 0, 0}, Case{"gl_alu2_off", 0, 0},
          Case{"gl_fill2_off", 0, 0}, Case{"gl_blending_off", 0, 0}, Case{"gl_driver2_off", 0, 0},
          Case{"gl_tess_off", 0, 0}, Case{"gl_fernwood_qmatch", 3840, 2160}}) {
        SCOPED_TRACE(c.testId);
        TestSurface surface;
        tfw::Descriptor descriptor = embeddedDescriptor(c.testId);
        descriptor.raw_config["endless"] = true;
        if (c.width > 0) {
            descriptor.raw_config["offscreen_width"] = c.width;
            descriptor.raw_config["offscreen_height"] = c.height;
        }
        const EngineOutcome outcome =
            runEngine(surface, descriptor, {CancelPlan::WhileRunning, std::chrono::milliseconds(700)});
        ASSERT_TRUE(outcome.ran);
        EXPECT_EQ(tfw::Result::CANCELLED, outcome.group.results.at(0).status);
        EXPECT_LT(cancelLatencyMs(outcome, CancelPlan::WhileRunning), 1000);
    }
}

// A load stops between its steps too: between the programs it compiles and
// in its unmeasured first frame.
TEST(EngineCancel, LoadReturnsWithinASecondOfTheCancel) {
    TestSurface surface;
    const tfw::Descriptor descriptor = embeddedDescriptor("gl_4_off");
    // Half way through a load as long as the last one, whatever this
    // machine's speed; sooner when a busy machine made that one slow.
    ScopedEnv playTime("VISTREL_PLAY_MS", "1");
    int cancelMs = runEngine(surface, descriptor).group.results.at(0).load_time / 2;
    ASSERT_GT(cancelMs, 0);
    EngineOutcome outcome;
    for (; cancelMs >= 10; cancelMs /= 2) {
        outcome =
            runEngine(surface, descriptor, {CancelPlan::WhileLoading, std::chrono::milliseconds(cancelMs)});
        if (outcome.cancelledAt < outcome.loadEnd) {
            break;
        }
    }
    ASSERT_LT(outcome.cancelledAt, outcome.loadEnd) << "the load ended before the cancel";
    EXPECT_EQ(tfw::Result::CANCELLED, outcome.group.results.at(0).status);
    EXPECT_LT(cancelLatencyMs(outcome, CancelPlan::WhileLoading), 1000);
    EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
}

TEST(EngineLimits, MaxRenderedFramesAndPlayTimeEndTheRun) {
    TestSurface surface;
    tfw::Descriptor descriptor = embeddedDescriptor("gl_driver");
    descriptor.raw_config["max_rendered_frames"] = 3;
    EngineOutcome outcome = runEngine(surface, descriptor);
    EXPECT_EQ(3, outcome.group.results.at(0).gfx_result.frame_count);

    descriptor.raw_config["max_rendered_frames"] = -1;
    descriptor.raw_config["play_time"] = 300;
    outcome = runEngine(surface, descriptor);
    const tfw::Result& result = outcome.group.results.at(0);
    // The frame that crosses the play time is the last one, and counts for
    // its share inside it: the score is the frames in exactly the play time.
    const std::vector<int>& frames = result.gfx_result.frametimes;
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(300, result.measured_time);
    EXPECT_LE(result.score, result.gfx_result.frame_count);
    EXPECT_GT(result.score, result.gfx_result.frame_count - 1);
    EXPECT_NEAR(result.score * 1000 / 300, result.gfx_result.fps, 1e-6);
    int sum = 0;
    for (int frame : frames) {
        sum += frame;
    }
    EXPECT_GE(sum, 300 - static_cast<int>(frames.size()));
    EXPECT_LE(sum - frames.back(), 300 + static_cast<int>(frames.size()));
}

// A cap that cannot be read fails the test with the reason rather than
// running it uncapped; an empty variable is no cap.
TEST(EngineLimits, PlayTimeVariableThatCannotBeReadFailsTheTest) {
    TestSurface surface;
    tfw::Descriptor descriptor = embeddedDescriptor("gl_driver");
    descriptor.raw_config["play_time"] = 100;
    for (const char* value : {"abc", "nan", "-5", "2.5", "0", " 50", "86400001"}) {
        SCOPED_TRACE(value);
        ScopedEnv playTime("VISTREL_PLAY_MS", value);
        const EngineOutcome outcome = runEngine(surface, descriptor);
        EXPECT_FALSE(outcome.ran);
        ASSERT_FALSE(outcome.group.results.empty());
        EXPECT_EQ(tfw::Result::FAILED, outcome.group.results[0].status);
        EXPECT_EQ(
            "VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not \"" + std::string(value) + "\"",
            outcome.group.results[0].error_string);
        EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
    }
    ScopedEnv noCap("VISTREL_PLAY_MS", "");
    const EngineOutcome uncapped = runEngine(surface, descriptor);
    ASSERT_TRUE(uncapped.ran);
    EXPECT_EQ(tfw::Result::OK, uncapped.group.results.at(0).status);
    EXPECT_EQ(100, uncapped.group.results[0].measured_time);
}

// This machine has no battery: the performance result stands, the lifetime
// says why it has no figure.
TEST(EngineBattery, WithoutBatteryTheLifetimeIsIncompatible) {
    ScopedEnv playTime("VISTREL_PLAY_MS", "200");
    TestSurface surface;
    const EngineOutcome outcome = runEngine(surface, embeddedDescriptor("gl_fernwood_battery"));
    ASSERT_EQ(2u, outcome.group.results.size());
    const tfw::Result& performance = outcome.group.results[0];
    const tfw::Result& lifetime = outcome.group.results[1];
    EXPECT_EQ("gl_fernwood_battery_performance", performance.result_id);
    EXPECT_EQ(tfw::Result::OK, performance.status);
    EXPECT_EQ("Frame", performance.unit);
    EXPECT_LE(performance.score, performance.gfx_result.frame_count);
    EXPECT_GT(performance.score, performance.gfx_result.frame_count - 1);
    EXPECT_EQ("gl_fernwood_battery_lifetime", lifetime.result_id);
    EXPECT_EQ("min", lifetime.unit);
    if (lifetime.status != tfw::Result::OK) {
        EXPECT_EQ(tfw::Result::INCOMPATIBLE, lifetime.status);
        EXPECT_FALSE(lifetime.error_string.empty());
        EXPECT_EQ(-1, lifetime.score);
    }
}

// Mesa can be told to offer less than it has, which is how an older driver
// looks to the engine.
TEST(EngineIncompatible, OlderContextGetsAReasonNotACrash) {
    ScopedEnv version("MESA_GL_VERSION_OVERRIDE", "3.3");
    TestSurface surface;
    struct Case {
        const char* testId;
        const char* reason;
    };
    for (const Case& c : {Case{"gl_tess", "The test needs OpenGL 4.0; the context offers OpenGL 3.3"},
                          Case{"gl_4", "The test needs OpenGL 4.3; the context offers OpenGL 3.3"}}) {
        SCOPED_TRACE(c.testId);
        const EngineOutcome outcome = runEngine(surface, embeddedDescriptor(c.testId));
        EXPECT_FALSE(outcome.ran);
        EXPECT_EQ(tfw::Result::INCOMPATIBLE, outcome.group.results.at(0).status);
        EXPECT_EQ(c.reason, outcome.group.results.at(0).error_string);
    }
    // A descriptor that asks for less than the workload needs still meets the
    // workload's own check.
    tfw::Descriptor descriptor = embeddedDescriptor("gl_tess");
    descriptor.env.graphics.versions = {tfw::ApiDefinition(tfw::ApiDefinition::GL, 3, 0)};
    const EngineOutcome outcome = runEngine(surface, descriptor);
    EXPECT_EQ(tfw::Result::INCOMPATIBLE, outcome.group.results.at(0).status);
    EXPECT_EQ("Tessellation shaders needs OpenGL 4.0; the context offers OpenGL 3.3",
              outcome.group.results.at(0).error_string);
}

// The tests of the OpenGL 3.0 list run there; the others say what they lack.
TEST(EngineIncompatible, SimpleWorkloadsRunOnOpenGl30) {
    ScopedEnv version("MESA_GL_VERSION_OVERRIDE", "3.0");
    ScopedEnv playTime("VISTREL_PLAY_MS", "100");
    // What a test of the 3.0 list gets.
    TestSurface surface(320, 180, TestSurface::Compatibility);
    for (const char* id : {"gl_alu_off", "gl_fill"}) {
        SCOPED_TRACE(id);
        const EngineOutcome outcome = runEngine(surface, embeddedDescriptor(id));
        const tfw::Result& result = outcome.group.results.at(0);
        EXPECT_EQ(tfw::Result::OK, result.status) << result.error_string;
        EXPECT_GT(result.score, 0);
        EXPECT_EQ(0u, result.gfx_result.graphics_version.rfind("3.0", 0))
            << result.gfx_result.graphics_version;
    }
    const EngineOutcome outcome = runEngine(surface, embeddedDescriptor("gl_blending"));
    EXPECT_EQ(tfw::Result::INCOMPATIBLE, outcome.group.results.at(0).status);
    EXPECT_EQ("The blended panels needs OpenGL 3.3; the context offers OpenGL 3.0",
              outcome.group.results.at(0).error_string);
}

// Runs share one context with whatever the program does next: a run leaves
// no GL object behind, whether it ends, is cancelled or fails, and hands the
// context back detached.
TEST(EngineContext, RunsLeaveNoObjectsAndDetachTheContext) {
    ScopedEnv playTime("VISTREL_PLAY_MS", "100");
    TestSurface surface;
    for (const char* id : {"gl_4", "gl_fernwood", "gl_nightgrid", "gl_fernwood_qmatch", "gl_alu2",
                           "gl_blending", "gl_driver2", "gl_fill2", "gl_tess"}) {
        SCOPED_TRACE(id);
        const EngineOutcome outcome = runEngine(surface, embeddedDescriptor(id));
        EXPECT_EQ(tfw::Result::OK, outcome.group.results.at(0).status);
        EXPECT_FALSE(outcome.leftCurrent);
        EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
    }
    // A run cancelled part way through a frame.
    tfw::Descriptor endless = embeddedDescriptor("gl_4");
    endless.raw_config["endless"] = true;
    const EngineOutcome cancelled =
        runEngine(surface, endless, {CancelPlan::WhileRunning, std::chrono::milliseconds(300)});
    EXPECT_EQ(tfw::Result::CANCELLED, cancelled.group.results.at(0).status);
    EXPECT_FALSE(cancelled.leftCurrent);
    EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
    // A load that fails after it made objects.
    tfw::Descriptor tooLarge = embeddedDescriptor("gl_alu_off");
    tooLarge.raw_config["offscreen_width"] = 100000;
    const EngineOutcome failed = runEngine(surface, tooLarge);
    EXPECT_FALSE(failed.ran);
    EXPECT_EQ(tfw::Result::FAILED, failed.group.results.at(0).status);
    EXPECT_FALSE(failed.leftCurrent);
    EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
}

// Whatever program a frame cut short left in use, and whatever it switched
// between (a graphics pass straight after the compute pass, or the other way
// round; a tessellated pass before a plain one), releasing the pool deletes
// every program and its shaders.
TEST(EngineContext, ReleaseDeletesProgramsWhateverWasInUse) {
    const std::string header = "#version 430 core\n";
    const std::string vertex = header + "void main() { gl_Position = vec4(0.0); }\n";
    const std::string fragment = header + "out vec4 color;\nvoid main() { color = vec4(1.0); }\n";
    const std::string compute = header +
                                "layout(local_size_x = 1) in;\n"
                                "layout(std430, binding = 0) buffer Data { float values[]; };\n"
                                "void main() { values[gl_GlobalInvocationID.x] = 1.0; }\n";
    const std::string control = header +
                                "layout(vertices = 3) out;\n"
                                "void main() { gl_TessLevelOuter[0] = 1.0; gl_TessLevelInner[0] = 1.0; }\n";
    const std::string evaluation = header + "layout(triangles) in;\nvoid main() { gl_Position = vec4(0.0); }\n";
    enum Use { None, Graphics, Compute, Tessellated };
    struct Case {
        const char* what;
        std::vector<Use> uses;
    };
    const Case cases[] = {
        {"cancelled after the compute pass", {Graphics, Compute, None}},
        {"cancelled in the compute pass", {Graphics, Compute}},
        {"graphics straight after compute", {Compute, Graphics}},
        {"plain straight after tessellated", {Tessellated, Graphics}},
        {"tessellated, compute, none", {Tessellated, Compute, None}},
    };
    TestSurface surface;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(surface.context().makeCurrent());
        vistrel40::GlPool pool;
        std::string error;
        const GLuint programs[] = {
            0,
            pool.program({{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}, error),
            pool.program({{GL_COMPUTE_SHADER, compute}}, error),
            pool.program({{GL_VERTEX_SHADER, vertex},
                          {GL_TESS_CONTROL_SHADER, control},
                          {GL_TESS_EVALUATION_SHADER, evaluation},
                          {GL_FRAGMENT_SHADER, fragment}},
                         error),
        };
        ASSERT_EQ("", error);
        const GLuint data = pool.buffer();
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, data);
        glBufferData(GL_SHADER_STORAGE_BUFFER, 64, nullptr, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, data);
        for (Use use : c.uses) {
            glUseProgram(programs[use]);
            if (use == Compute) {
                glDispatchCompute(4, 1, 1);
            }
        }
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
        pool.releaseAll();
        surface.context().detachThread();
        EXPECT_EQ(std::vector<std::string>(), contextLeftovers(surface));
    }
}

// A test skipped after its load is deleted with its context handed back,
// current nowhere: nothing it holds may call GL then (a first call of a GL
// function with no context current aborts the process). The process runs
// no other test first, so no GL function is known before this one's load.
TEST(EngineContext, ATestDeletedAfterItsLoadCallsNoGl) {
    ScopedEnv playTime("VISTREL_PLAY_MS", "100");
    TestSurface surface;
    tfw::Descriptor descriptor = embeddedDescriptor("gl_alu2");
    descriptor.env.width = surface.width();
    descriptor.env.height = surface.height();
    std::thread worker([&] {
        TestRunner runner;
        runner.loadTest(VISTREL40_PLUGIN_DIR, descriptor, &surface.context());
        ASSERT_EQ(tfw::Result::OK, runner.getResult().results.at(0).status);
        ASSERT_EQ(EGL_NO_CONTEXT, eglGetCurrentContext());
    });
    worker.join();
}

// A renderer that frees its per-frame buffers gets the same memory back on
// the next frame instead of fresh pages from the system: once a test has
// loaded, blocks of a megabyte come from the heap, and freeing 80 of them
// leaves the heap as large as it was (the library's own limits would hand
// most of it back, whatever ran before in the process).
TEST(EngineMemory, FreedMemoryStaysWithTheProcessForTheNextFrame) {
    ScopedEnv playTime("VISTREL_PLAY_MS", "50");
    TestSurface surface;
    ASSERT_TRUE(runEngine(surface, embeddedDescriptor("gl_alu_off")).ran);

    const size_t kBlocks = 80;
    const size_t kBlockBytes = 1 << 20;
    const struct mallinfo2 before = mallinfo2();
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlockBytes)));
        std::memset(blocks.back(), 1, kBlockBytes);
    }
    const struct mallinfo2 allocated = mallinfo2();
    EXPECT_LT(allocated.hblkhd, before.hblkhd + kBlockBytes) << "the blocks were mapped one by one";
    for (char* block : blocks) {
        std::free(block);
    }
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_EQ(allocated.arena, freed.arena) << "the heap was handed back";
}

// How the gate cuts a full-screen pass, planned from the last frame's
// length: whole when that was short, in pieces of about the cancel budget
// when it was long, as finely as the workload allows when it is unknown.
TEST(FrameGate, CutsOnlyFramesWhosePredecessorWasLong) {
    TestSurface surface;
    ASSERT_TRUE(surface.context().makeCurrent());
    struct Case {
        double lastFrameMs;
        int height;
        int bands;
    };
    const Case cases[] = {
        {10, 1080, 1},     {50, 1080, 1}, {51, 1080, 2}, {120, 1080, 3}, {1000, 1080, 17},
        {100000, 720, 12}, {-1, 1080, 9}, {-1, 540, 5},  {200, 64, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastFrameMs << " ms, " << c.height << " rows");
        const std::atomic<bool> cancelled{false};
        vistrel40::FrameGate gate(cancelled);
        // One frame with one pass tells the gate what a pass costs.
        gate.beginFrame(1);
        gate.inBands(1920, c.height, [] {});
        gate.endFrame();
        gate.beginFrame(c.lastFrameMs);
        int bands = 0;
        GLint lastBand[4] = {};
        EXPECT_TRUE(gate.inBands(1920, c.height, [&] {
            ++bands;
            if (glIsEnabled(GL_SCISSOR_TEST)) {
                glGetIntegerv(GL_SCISSOR_BOX, lastBand);
            } else {
                lastBand[3] = c.height;
            }
        }));
        EXPECT_EQ(c.bands, bands);
        // The bands end at the last row.
        EXPECT_EQ(c.height, lastBand[1] + lastBand[3]);
        gate.finish();
    }
    surface.context().detachThread();
}

// Whole frames with one fence at their end, the next one issued while the
// last may still be under way: after each frame, at most that frame is not
// yet seen ended; finishing sees every end, in order, and no end lies well
// before the gate began or after it was seen. The GPU's time stamps, which
// the gate maps onto its own clock, keep to the same.
TEST(FrameGate, KeepsAtMostOneFrameQueuedBehindTheOneIssued) {
    TestSurface surface;
    ASSERT_TRUE(surface.context().makeCurrent());
    const std::atomic<bool> cancelled{false};
    for (const bool timestamps : {false, true}) {
        SCOPED_TRACE(timestamps ? "GPU time stamps" : "fences seen signalled");
        vistrel40::FrameGate gate(cancelled, timestamps);
        std::vector<double> ends;
        // The gate reads the GPU's clock and its own one after the other:
        // a thread put aside between the two shifts the ends a little, a
        // wrong unit or origin would put them far out.
        const double slackMs = 1000;
        auto take = [&] {
            const double seen = gate.nowMs();
            for (const vistrel40::FrameEnd& end : gate.takeFinishedFrames()) {
                EXPECT_GE(end.ms, -slackMs);
                EXPECT_LE(end.ms, seen + slackMs);
                ends.push_back(end.ms);
            }
        };
        for (size_t frame = 1; frame <= 4; ++frame) {
            gate.beginFrame(5);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_TRUE(gate.next());
            gate.endFrame();
            take();
            EXPECT_GE(ends.size() + 1, frame);
            EXPECT_LE(ends.size(), frame);
        }
        gate.finish();
        take();
        EXPECT_EQ(4u, ends.size());
        EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
    }

    // A cancel stops the drawing at the next cutting point, cut or not.
    std::atomic<bool> stop{true};
    vistrel40::FrameGate stopped(stop);
    stopped.beginFrame(5);
    EXPECT_FALSE(stopped.next());
    EXPECT_FALSE(stopped.inBands(64, 64, [] {}));
    stopped.finish();
    surface.context().detachThread();
}

TEST(EngineShaders, CompileFailureCarriesTheDriverLog) {
    TestSurface surface;
    ASSERT_TRUE(surface.context().makeCurrent());
    vistrel40::GlPool pool;
    std::string error;
    const GLuint program =
        pool.program({{GL_VERTEX_SHADER, "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"},
                      {GL_FRAGMENT_SHADER, "#version 330 core\nvoid main() { undeclared = 1.0; }\n"}},
                     error);
    EXPECT_EQ(0u, program);
    EXPECT_EQ(0u, error.find("The fragment shader does not compile: ")) << error;
    EXPECT_NE(std::string::npos, error.find("undeclared")) << error;
    pool.releaseAll();
    surface.context().detachThread();
}

}  // namespace

/*
 * Round-trips a fully populated Descriptor and ResultGroup through JSON. Objects built member by
 * member must write exactly the expected compact texts, and reading those texts back and writing
 * again must give the same texts. The descriptor text is embedded as the desc of both results, so
 * any change to the descriptor's output shows up in both tests. compact and parseJson from
 * testsupport.h convert between objects and text.
 */
#include <gtest/gtest.h>

#include "descriptor.h"
#include "resultgroup.h"
#include "testsupport.h"

using tfwtest::compact;
using tfwtest::parseJson;

namespace {

// The exact texts the engines exchange with the program: every member
// written, keys in ascending byte order.
const std::string descriptorText =
    R"({"data_prefix":"manhattan/","env":{"compute":{"config_index":2,"dump":true,"fastmath":false,)"
    R"("iter_count":10,"type":"CL","verify":true,"verifyEps":0.5,"warmup":false},"device":"laptop",)"
    R"("graphics":{"config":{"alpha_size":8,"blue_size":8,"depth_size":24,"exact":true,"green_size":8,)"
    R"("red_size":8,"samples":4,"stencil_size":8},"fullscreen":true,"versions":[{"extensions":)"
    R"(["GL_ARB_texture_storage"],"major":4,"minor":3,"type":"GL"},{"major":3,"minor":1,"type":"ES"}]},)"
    R"("height":1080,"locale":"en","os":"Linux 6.1","read_path":"/data","timestamp":"2024-05-01T10:00:00Z",)"
    R"("width":1920,"write_path":"/tmp/out"},"factory_method":"gfxbench","jclass":"net.vistrel.Test",)"
    R"("preload_libs":["libgfx","libgl"],"raw_config":{"brightness":0.5,"endless":false,"test_height":1080,)"
    R"("test_width":1920},"test_id":"gl_manhattan","version":2})";

// The raw string delimited by j is needed for the graphics_version line: its "(Core Profile)","
// contains the )" sequence that would end a plain R"( string. Every gfx and compute member appears
// here because fullGroup sets each one.
const std::string firstResultText =
    R"({"benchmark_version":"4.0.13","compute_result":{"configId":1,"deviceId":2,"device_driver":"5.0",)"
    R"("device_name":"cpu-x86","device_type":"CPU","device_vendor":"pocl","iteration_count":100,)"
    R"("platformId":0},"desc":)" +
    descriptorText +
    R"(,"elapsed_time":60000,"error_string":"","gfx_result":{"cpufreqs":[[800,1200],[1600]],)"
    R"("egl_config_id":3,"extra_data":["note"],"fps":61.5,"frame_count":3690,"frametimes":[16,17],)"
    R"j("graphics_version":"4.5 (Core Profile)","is_vsync_limited":true,"renderer":"llvmpipe",)j"
    R"("surface_height":1080,"surface_width":1920,"vendor":"Mesa"},"load_time":850,"measured_time":59000,)"
    R"("result_id":"gl_manhattan_main","score":1234.5,"status":"OK","test_id":"gl_manhattan","unit":"frames",)"
    R"("version":3})";

// The second result has no gfx_result or compute_result members because those parts are left
// empty, and its -1 times and score are Result's defaults.
const std::string secondResultText =
    R"({"benchmark_version":"4.0.13","desc":)" + descriptorText +
    R"(,"elapsed_time":-1,"error_string":"Cancelled","load_time":-1,"measured_time":-1,)"
    R"("result_id":"gl_manhattan_offscreen","score":-1,"status":"CANCELLED","test_id":"gl_manhattan",)"
    R"("unit":"","version":3})";

// The frametime series is written with an empty values list even though it has no samples.
const std::string groupText =
    R"({"charts":[{"chart_id":"fps","domain":{"name":"time","values":[0,0.5,1]},"domain_axis":"time",)"
    R"("sample_axis":"fps","values":[{"name":"fps","values":[60,61.5,59]},{"name":"frametime","values":[]}]}],)"
    R"("configuration":"cfg-1","flags":["offscreen","vsync"],"results":[)" +
    firstResultText + "," + secondResultText + R"(],"test_id":"gl_manhattan"})";

// Builds the object whose output must equal descriptorText; numbers stored as doubles in
// raw_config, such as 1920.0, are written without a fraction.
tfw::Descriptor fullDescriptor() {
    tfw::Descriptor d;
    d.version = 2;
    d.test_id = "gl_manhattan";
    d.factory_method = "gfxbench";
    d.jclass = "net.vistrel.Test";
    d.data_prefix = "manhattan/";
    d.preload_libs = {"libgfx", "libgl"};
    d.raw_config["test_width"] = 1920.0;
    d.raw_config["test_height"] = 1080.0;
    d.raw_config["brightness"] = 0.5;
    d.raw_config["endless"] = false;
    d.env.width = 1920;
    d.env.height = 1080;
    d.env.read_path = "/data";
    d.env.write_path = "/tmp/out";
    d.env.locale = "en";
    d.env.device = "laptop";
    d.env.os = "Linux 6.1";
    d.env.timestamp = "2024-05-01T10:00:00Z";
    // The ES entry has no extensions, and the text has no extensions member for it.
    d.env.graphics.versions = {{tfw::ApiDefinition::GL, 4, 3, {"GL_ARB_texture_storage"}},
                               {tfw::ApiDefinition::ES, 3, 1}};
    tfw::Config& config = d.env.graphics.config;
    config.red_size = config.green_size = config.blue_size = config.alpha_size = config.stencil_size = 8;
    config.depth_size = 24;
    config.samples = 4;
    config.exact = true;
    d.env.graphics.fullscreen = true;
    tfw::Compute& compute = d.env.compute;
    compute.type = tfw::Compute::CL;
    compute.config_index = 2;
    compute.iter_count = 10;
    compute.dump = true;
    compute.warmup = false;
    compute.fastmath = false;
    compute.verify = true;
    // 0.5 is exact in float, so the written text is 0.5 with no rounding digits.
    compute.verifyEps = 0.5f;
    return d;
}

tfw::ResultGroup fullGroup() {
    tfw::Result first;
    first.benchmark_version = "4.0.13";
    first.test_id = "gl_manhattan";
    first.result_id = "gl_manhattan_main";
    first.status = tfw::Result::OK;
    first.score = 1234.5;
    first.unit = "frames";
    first.load_time = 850;
    first.elapsed_time = 60000;
    first.measured_time = 59000;
    first.desc = fullDescriptor();
    tfw::GfxResult& gfx = first.gfx_result;
    gfx.fps = 61.5;
    gfx.frame_count = 3690;
    gfx.egl_config_id = 3;
    gfx.frametimes = {16, 17};
    gfx.vendor = "Mesa";
    gfx.renderer = "llvmpipe";
    gfx.graphics_version = "4.5 (Core Profile)";
    gfx.surface_width = 1920;
    gfx.surface_height = 1080;
    gfx.extra_data = {"note"};
    gfx.cpufreqs = {{800, 1200}, {1600}};
    gfx.is_vsync_limited = true;
    tfw::ComputeResult& cr = first.compute_result;
    cr.configId = 1;
    cr.platformId = 0;
    cr.deviceId = 2;
    cr.iteration_count = 100;
    cr.device_vendor = "pocl";
    cr.device_name = "cpu-x86";
    cr.device_type = "CPU";
    cr.device_driver = "5.0";

    // Only the identifying members, status and error_string are set; the rest keep the defaults
    // that secondResultText spells out.
    tfw::Result second;
    second.benchmark_version = "4.0.13";
    second.test_id = "gl_manhattan";
    second.result_id = "gl_manhattan_offscreen";
    second.status = tfw::Result::CANCELLED;
    second.error_string = "Cancelled";
    second.desc = fullDescriptor();

    tfw::Chart chart;
    chart.chart_id = "fps";
    chart.domain_axis = "time";
    chart.sample_axis = "fps";
    chart.domain.name = "time";
    chart.domain.values = {0, 0.5, 1};
    // The second series is given only a name, so it is written with an empty values list.
    chart.values.resize(2);
    chart.values[0].name = "fps";
    chart.values[0].values = {60, 61.5, 59};
    chart.values[1].name = "frametime";

    tfw::ResultGroup group;
    group.configuration = "cfg-1";
    group.flags = {"offscreen", "vsync"};
    group.test_id = "gl_manhattan";
    group.addResult(first);
    group.addResult(second);
    group.addChart(chart);
    return group;
}

TEST(RoundTripTest, DescriptorWritesTheExactTextAndReadsItBack) {
    EXPECT_EQ(compact(fullDescriptor().toJson()), descriptorText);

    tfw::Descriptor read;
    read.fromJson(parseJson(descriptorText));
    EXPECT_EQ(compact(read.toJson()), descriptorText);
    // The indented text handed to the engines reads back to the same object.
    tfw::Descriptor fromIndented;
    // toString(false) gives the indented form, which must read back to the same compact text.
    fromIndented.fromJson(parseJson(read.toJson().toString(false)));
    EXPECT_EQ(compact(fromIndented.toJson()), descriptorText);
    EXPECT_EQ(read.env.graphics.versions.at(0).extensions,
              std::vector<std::string>{"GL_ARB_texture_storage"});
    // After reading, raw_config numbers are available through getRawNumber.
    EXPECT_EQ(read.getRawNumber("test_width"), 1920);
}

TEST(RoundTripTest, ResultGroupWritesTheExactTextAndReadsItBack) {
    EXPECT_EQ(compact(fullGroup().toJson()), groupText);

    tfw::ResultGroup read;
    // rowId is not part of the JSON, so fromJson leaves the value set before it.
    read.rowId = 42;
    read.fromJson(parseJson(groupText));
    EXPECT_EQ(compact(read.toJson()), groupText);
    EXPECT_EQ(read.rowId, 42);
    ASSERT_EQ(read.results.size(), 2u);
    EXPECT_EQ(read.results[0].gfx_result.cpufreqs, (std::vector<std::vector<int>>{{800, 1200}, {1600}}));
    EXPECT_EQ(read.results[1].status, tfw::Result::CANCELLED);
    EXPECT_EQ(read.charts.at(0).values.at(0).values, (std::vector<double>{60, 61.5, 59}));
}

}  // namespace

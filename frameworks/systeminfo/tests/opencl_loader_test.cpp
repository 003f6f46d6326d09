// The OpenCL loader, one process per case: each case names a folder of
// stand-in libraries searched first for "libOpenCL.so" and "libOpenCL.so.1",
// the loader steps to run, and every line the process must print.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/proberun.h"

namespace {

using probe::LoaderCase;

class OpenClLoader : public testing::TestWithParam<LoaderCase> {};

TEST_P(OpenClLoader, PrintsAndGradesAsTheLibraryAllows) {
    const LoaderCase& c = GetParam();
    const probe::Run run = probe::runLoaderCase(c, "opencl/");
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(c.lines, run.lines);
}

const std::string loadedSo = "[clew] OpenCL loaded from: libOpenCL.so";
const std::string cl20 = "[clew] Highest available: OpenCL 2.0";
const std::string gl12 = "[clew] Highest available GL extensions: 1.2";

INSTANTIATE_TEST_SUITE_P(
    Libraries, OpenClLoader,
    testing::Values(
        // A second init prints nothing and leaves loadedFrom as it was.
        LoaderCase{"Complete",
                   "full",
                   {"cl-init", "cl-init", "cl-levels"},
                   {loadedSo, cl20, gl12, "=cl-init=0 from=libOpenCL.so loaded=1",
                    "=cl-init=0 from=(untouched) loaded=1", "=cl-levels=3 2.0 2 1.2"}},
        LoaderCase{"OneTwoWithGlSharingOneTwo",
                   "cl12gl",
                   {"cl-init", "cl-levels"},
                   {loadedSo, "[clew] Highest available: OpenCL 1.2", gl12,
                    "=cl-init=0 from=libOpenCL.so loaded=1", "=cl-levels=2 1.2 2 1.2"}},
        // A gap in the 1.1 group does not hold back a complete 1.2 group.
        LoaderCase{"OneTwoDespiteGapInOneOne",
                   "cl12gap",
                   {"cl-init", "cl-levels"},
                   {loadedSo, "[clew] Highest available: OpenCL 1.2", "[clew] Cannot get any GL version. ",
                    "=cl-init=0 from=libOpenCL.so loaded=1", "=cl-levels=2 1.2 4 0.0"}},
        LoaderCase{
            "OneZeroWithGlSharingOneZero",
            "cl10gl10",
            {"cl-init", "cl-levels"},
            {loadedSo, "[clew] Highest available: OpenCL 1.0", "[clew] Highest available GL extensions: 1.0",
             "=cl-init=0 from=libOpenCL.so loaded=1", "=cl-levels=0 1.0 0 1.0"}},
        LoaderCase{"OnlyTheFourQueries",
                   "required",
                   {"cl-init", "cl-levels"},
                   {loadedSo, "[clew] Cannot get any version. ", "=cl-init=0 from=libOpenCL.so loaded=1",
                    "=cl-levels=4 0.0 4 0.0"}},
        // "libOpenCL.so" lacks clGetDeviceInfo and is passed over silently.
        LoaderCase{"FallsBackToSoOne",
                   "so1only",
                   {"cl-init"},
                   {"[clew] OpenCL loaded from: libOpenCL.so.1", cl20, gl12,
                    "=cl-init=0 from=libOpenCL.so.1 loaded=1"}},
        // A failed init is tried again, and says so again.
        LoaderCase{"NoUsableLibrary",
                   "none",
                   {"cl-init", "cl-init", "cl-levels"},
                   {"[clew] Could not load OpenCL", "=cl-init=1 from=(untouched) loaded=0",
                    "[clew] Could not load OpenCL", "=cl-init=1 from=(untouched) loaded=0",
                    "=cl-levels=4 0.0 4 0.0"}},
        // An explicit path is the only candidate, even when a default name
        // would load; after an unload the defaults load and print again.
        LoaderCase{"ExplicitPathHasNoFallback",
                   "full",
                   {"cl-init=/nonexistent/libOpenCL.so", "cl-init", "cl-unload", "cl-init"},
                   {"[clew] Could not load OpenCL", "=cl-init=1 from=(untouched) loaded=0", loadedSo, cl20,
                    gl12, "=cl-init=0 from=libOpenCL.so loaded=1", "=cl-unload=0", loadedSo, cl20, gl12,
                    "=cl-init=0 from=libOpenCL.so loaded=1"}},
        LoaderCase{"ExplicitPathToStandIn",
                   "none",
                   {"cl-init=" + probe::fakesDir("opencl/full/libOpenCL.so")},
                   {"[clew] OpenCL loaded from: " + probe::fakesDir("opencl/full/libOpenCL.so"), cl20, gl12,
                    "=cl-init=0 from=" + probe::fakesDir("opencl/full/libOpenCL.so") + " loaded=1"}}),
    [](const testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

// The system's ICD loader, found by the default names on the ordinary search
// path; it carries every entry point up to OpenCL 2.0 and GL sharing 1.2.
TEST(OpenClLoaderOnThisMachine, LoadsTheIcdLoaderByItsDefaultName) {
    const probe::Run run = probe::run({"cl-init"});
    ASSERT_EQ(0, run.exitCode);
    ASSERT_EQ(4u, run.lines.size());
    const std::string name = run.lines[0].substr(run.lines[0].rfind(' ') + 1);
    EXPECT_TRUE(name == "libOpenCL.so" || name == "libOpenCL.so.1") << run.lines[0];
    EXPECT_EQ("[clew] OpenCL loaded from: " + name, run.lines[0]);
    EXPECT_EQ(cl20, run.lines[1]);
    EXPECT_EQ(gl12, run.lines[2]);
    EXPECT_EQ("=cl-init=0 from=" + name + " loaded=1", run.lines[3]);
}

}  // namespace

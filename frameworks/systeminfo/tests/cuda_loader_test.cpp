// The CUDA driver loader. Symbol lookup and the level arithmetic are tested
// in this process; loading runs once per case in a process of its own, with
// a folder of stand-in driver libraries searched first for "libcuda.so".

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cudaw.h"
#include "fakes/proberun.h"

namespace {

const char* const systemDriver = "/usr/lib/x86_64-linux-gnu/libcuda.so";

TEST(CudaLoadSymbol, PrefersTheNewestVersionedSymbol) {
    void* library = dlopen(probe::fakesDir("cuda/full/libcuda.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library) << dlerror();
    // Plain, "_v2" and "_v3" all exported: "_v3" wins.
    EXPECT_EQ(dlsym(library, "cuCtxCreate_v3"), cudaw::loadSymbol(library, "cuCtxCreate"));
    // Plain and "_v2": "_v2" wins.
    EXPECT_EQ(dlsym(library, "cuDeviceTotalMem_v2"), cudaw::loadSymbol(library, "cuDeviceTotalMem"));
    // Only the plain name.
    ASSERT_NE(nullptr, dlsym(library, "cuInit"));
    EXPECT_EQ(dlsym(library, "cuInit"), cudaw::loadSymbol(library, "cuInit"));
    EXPECT_EQ(nullptr, cudaw::loadSymbol(library, "cuNoSuchEntryPoint"));
    dlclose(library);
}

TEST(CudaLevels, MajorAndMinorFromTheEncodedLevel) {
    const struct {
        unsigned level, major, minor;
    } cases[] = {{3000, 3, 0}, {3020, 3, 2}, {4020, 4, 2}, {5050, 5, 5},
                 {6050, 6, 5}, {7000, 7, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.major, cudaw::levelMajor(c.level)) << c.level;
        EXPECT_EQ(c.minor, cudaw::levelMinor(c.level)) << c.level;
    }
}

using probe::LoaderCase;

class CudaLoader : public testing::TestWithParam<LoaderCase> {};

TEST_P(CudaLoader, PrintsAndGradesAsTheLibraryAllows) {
    const LoaderCase& c = GetParam();
    const probe::Run run = probe::runLoaderCase(c, "cuda/");
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(c.lines, run.lines);
}

const std::string loaded = "[cudaw] CUDA library loaded from: libcuda.so";
const std::string noGl = "[cudaw] Cannot get any GL version. ";

INSTANTIATE_TEST_SUITE_P(
    Libraries, CudaLoader,
    testing::Values(
        // A second init prints nothing and leaves loadedFrom as it was.
        LoaderCase{"Complete",
                   "full",
                   {"cuda-init", "cuda-init", "cuda-levels"},
                   {loaded, "[cudaw] Highest available function set: 7.0",
                    "[cudaw] Highest available GL function set: 4.1", "=cuda-init=0 from=libcuda.so loaded=1",
                    "=cuda-init=0 from=(untouched) loaded=1", "=cuda-levels=7000 7.0 4010 4.1"}},
        // A gap in the 3.1 set does not hold back a complete 3.2 set.
        LoaderCase{"ThreeTwoDespiteGapInThreeOne",
                   "gap31",
                   {"cuda-init", "cuda-levels"},
                   {loaded, "[cudaw] Highest available function set: 3.2", noGl,
                    "=cuda-init=0 from=libcuda.so loaded=1", "=cuda-levels=3020 3.2 0 0.0"}},
        // cuGLGetDevices alone gives the 4.1 GL level.
        LoaderCase{"SixFiveWithOnlyGlGetDevices",
                   "upto65gl41",
                   {"cuda-init", "cuda-levels"},
                   {loaded, "[cudaw] Highest available function set: 6.5",
                    "[cudaw] Highest available GL function set: 4.1", "=cuda-init=0 from=libcuda.so loaded=1",
                    "=cuda-levels=6050 6.5 4010 4.1"}},
        LoaderCase{"FiveFiveWithGlThreeZero",
                   "upto55gl30",
                   {"cuda-init", "cuda-levels"},
                   {loaded, "[cudaw] Highest available function set: 5.5",
                    "[cudaw] Highest available GL function set: 3.0", "=cuda-init=0 from=libcuda.so loaded=1",
                    "=cuda-levels=5050 5.5 3000 3.0"}},
        // An explicit path is the only candidate; after an unload the
        // defaults load and print again.
        LoaderCase{
            "ExplicitPathHasNoFallback",
            "full",
            {"cuda-init=/nonexistent/libcuda.so", "cuda-init", "cuda-unload", "cuda-init"},
            {"[cudaw] Could not load CUDA library", "=cuda-init=500 from=(untouched) loaded=0", loaded,
             "[cudaw] Highest available function set: 7.0", "[cudaw] Highest available GL function set: 4.1",
             "=cuda-init=0 from=libcuda.so loaded=1", "=cuda-unload=0", loaded,
             "[cudaw] Highest available function set: 7.0", "[cudaw] Highest available GL function set: 4.1",
             "=cuda-init=0 from=libcuda.so loaded=1"}}),
    [](const testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

// Missing one name of the 3.0 set rejects the library; the fixed second
// candidate is absent here, so nothing loads, and a second init tries again.
TEST(CudaLoaderRejects, LibraryMissingOneRequiredName) {
    if (access(systemDriver, F_OK) == 0) {
        GTEST_SKIP() << "a CUDA driver is installed at " << systemDriver;
    }
    const probe::Run run =
        probe::run({"cuda-init", "cuda-init", "cuda-levels"},
                   {{"LD_LIBRARY_PATH", probe::libraryPathWith(probe::fakesDir("cuda/nounmap"))}});
    EXPECT_EQ((std::vector<std::string>{
                  "[cudaw] Could not load CUDA library", "=cuda-init=500 from=(untouched) loaded=0",
                  "[cudaw] Could not load CUDA library", "=cuda-init=500 from=(untouched) loaded=0",
                  "=cuda-levels=0 0.0 0 0.0"}),
              run.lines);
}

// The stub driver that comes with the CUDA toolkit, where one is installed:
// it loads by its path, but its cuInit refuses, so no section is made.
TEST(CudaLoaderOnThisMachine, ToolkitStubLoadsButDoesNotInitialise) {
    std::string stub;
    for (const char* candidate :
         {"/usr/local/cuda/lib64/stubs/libcuda.so", "/usr/local/cuda/lib/stubs/libcuda.so",
          "/usr/local/cuda/targets/x86_64-linux/lib/stubs/libcuda.so"}) {
        if (access(candidate, R_OK) == 0) {
            stub = candidate;
            break;
        }
    }
    if (stub.empty()) {
        GTEST_SKIP() << "no CUDA toolkit stub library";
    }
    const probe::Run run = probe::run({"cuda-init=" + stub, "cuda-collect"});
    ASSERT_EQ(0, run.exitCode);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ("[cudaw] CUDA library loaded from: " + stub, run.messages[0]);
    EXPECT_EQ("0 from=" + stub + " loaded=1", run.value("cuda-init"));
    EXPECT_EQ("0", run.value("cuda hasCuda"));
    EXPECT_EQ("0", run.value("cuda devices"));
    EXPECT_EQ("1", run.value("cuda loaded"));
}

}  // namespace

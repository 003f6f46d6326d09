#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# The runtime library once more under AddressSanitizer and UBSan.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVISTREL_RUNTIME_ONLY=ON -DVISTREL_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The cursor containers and the service's executor hand work between
# threads: run their tests under ThreadSanitizer.
if [[ -d app/data ]]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_TSAN=ON -DVISTREL_BENCH=OFF
  cmake --build build-tsan -j "$jobs" --target data_container_tests
  (cd build-tsan/app/data && ./data_container_tests)
fi
if [[ -f app/service/cmake/threadtests.cmake ]]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISTREL_TSAN=ON -DVISTREL_BENCH=OFF
  cmake --build build-tsan -j "$jobs" --target service_thread_tests
  (cd build-tsan/app/service && ./service_thread_tests)
fi

# Fuzz targets, when clang with libFuzzer is there.
if command -v clang++ >/dev/null 2>&1 && [[ -d fuzz ]]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVISTREL_FUZZ=ON
  cmake --build build-fuzz -j "$jobs"
  scripts/run-fuzzers.sh build-fuzz "${FUZZ_SECONDS:-60}"
fi

# The whole project; tests that need an X server share one Xvfb.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# Temporary folders under the build tree: what a killed test leaves behind
# goes with the next run or a clean, never piles up in /tmp.
scratch=$PWD/build/test-tmp
rm -rf "$scratch" && mkdir -p "$scratch"
TMPDIR=$scratch TEST_TMPDIR=$scratch/ \
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir build --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Checks that every include follows the layer order and that the code is clang-format clean,
# installs what is needed, then builds and runs every test three ways, with warnings as errors: the
# normal build, the core alone without Qt (proving the core needs none), both with GCC, and
# everything under AddressSanitizer and UndefinedBehaviorSanitizer with clang, fuzz targets included.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== Layers"
bash scripts/check-layers.sh

# --packaging: the tools of the packaging check (desktop entry, metadata, udev rule) as well.
bash scripts/install-deps.sh --packaging

echo "== Formatting (clang-format, the repository's .clang-format)"
find src tests fuzz tools bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
# Compiler cache keyed on paths relative to this checkout, so another clone reuses the results;
# the debug builds would otherwise key on the build folder too (their debug information names it).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export QT_QPA_PLATFORM=offscreen
export CTEST_OUTPUT_ON_FAILURE=1

echo "== Core only, without Qt"
cmake -S . -B build-core -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DVELORAN_BENCH=OFF \
    -DVELORAN_WERROR=ON
cmake --build build-core -j "$jobs"
ctest --test-dir build-core -j "$jobs" --output-on-failure

echo "== Sanitizers (AddressSanitizer, UndefinedBehaviorSanitizer), clang, with the fuzz targets"
# Built with clang, so the whole program builds with both compilers and the libFuzzer targets
# (clang only) build and run too: each for 10 seconds from a scratch copy of its seeds.
# use_tls=0: the leak checker's scan of thread-local storage crashes on the dynamic TLS of the
# libraries Qt loads at run time (GLib's among them) on this system; what GLib keeps per thread
# for the life of the process is suppressed instead (tests/lsan.supp).
# A build folder configured for another compiler is configured afresh.
if [[ -f build-asan/CMakeCache.txt ]] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' build-asan/CMakeCache.txt; then
    rm -rf build-asan
fi
cmake -S . -B build-asan -G Ninja --no-warn-unused-cli -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DVELORAN_SANITIZE=ON -DVELORAN_FUZZ=ON -DVELORAN_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DVELORAN_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0:use_tls=0 \
    ctest --test-dir build-asan -j "$jobs" --output-on-failure

echo "== Normal build"
cmake -S . -B build -G Ninja -DVELORAN_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, and runs
# every test headless. JOBS limits the parallel build and test jobs (default:
# all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BENCH=OFF
cmake --build build-asan -j"${JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure -j"${JOBS:-$(nproc)}" --timeout 600

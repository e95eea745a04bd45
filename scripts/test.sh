#!/usr/bin/env bash
# Builds everything under AddressSanitizer + UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j "$jobs"
# Callbacks that cross threads: the SDK stand-ins and the services under ThreadSanitizer (two
# small programs, so that this stays a few minutes).
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target test_sdk test_services
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
build/tsan/tests/test_sdk
build/tsan/tests/test_services
# The optimised build (the game and the benchmarks) must keep compiling too.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi

#!/usr/bin/env bash
# Plays every level of the level table with our own player (tests/support/autoplayer.h) and
# writes its winning input scripts to tests/flows/scripts/levels/, one per level index, replacing
# the ones there; then replays them in the game executable. Run it after a change to gameplay,
# screens or level data, and commit what it changed under tests/flows/scripts/levels/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-6}
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target test_flows
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
HS_WRITE_LEVEL_SCRIPTS=1 ctest --test-dir build/asan -R 'LevelSweep' -j "$jobs" --output-on-failure || status=$?
ctest --test-dir build/asan -R 'LevelScriptReplay' -j "$jobs" --output-on-failure || status=$?
git status --short tests/flows/scripts/levels
exit $status

#!/usr/bin/env bash
# Builds the optimised game and starts it in a window (pass --headless and friends through).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/hideseek "$@"

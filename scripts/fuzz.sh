#!/usr/bin/env bash
# Builds the fuzz targets in tests/fuzz with clang (libFuzzer, ASan, UBSan) in build/fuzz and runs each
# for a short time with the JSON under assets/ as seeds. Exits non-zero on a crash; skips without clang.
#   FUZZ_TIME=seconds per target (default 20)   FUZZ_JOBS=compile jobs (default 8)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
  echo "fuzz: clang is not installed; skipped"
  exit 0
fi
# libFuzzer ships in clang's runtime package; without it there is nothing to run.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: clang has no libFuzzer runtime; skipped"
  exit 0
fi

out=build/fuzz
seconds=${FUZZ_TIME:-20}
cmake -S tests/fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$out" -j "${FUZZ_JOBS:-8}"

mkdir -p "$out/seeds"
find assets -name '*.json' -type f -exec cp {} "$out/seeds/" \; 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for bin in "$out"/fuzz_*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus" "$out/crashes"
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$name-" "$corpus" "$out/seeds" >"$out/$name.log" 2>&1; then
    echo "fuzz: $name failed; log in $out/$name.log, input in $out/crashes/" >&2
    tail -n 40 "$out/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/$name.log" | sed "s/^/fuzz: $name /" || true
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the fuzz targets in tests/fuzz with clang (libFuzzer, ASan, UBSan) in build/fuzz and runs each
# for a short time with the JSON under assets/ and the flow scripts as seeds. Exits non-zero on a
# crash; skips without clang. There is one target per reader (the input script, each kind of asset,
# the remote values), so each gets a few seconds: the pass stays a few minutes in CI.
#   FUZZ_TIME=seconds per target (default 6)   FUZZ_JOBS=compile jobs (default 8)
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
seconds=${FUZZ_TIME:-6}
cmake -S tests/fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$out" -j "${FUZZ_JOBS:-8}"

mkdir -p "$out/seeds"
# Seeds keep their folder in their name: files of the same name live in several folders.
while IFS= read -r f; do
  cp "$f" "$out/seeds/$(echo "$f" | tr '/' '_')"
done < <(find assets tests/flows/scripts -name '*.json' -type f 2>/dev/null)
# Values nested far past the 64 levels every reader allows: a reader without that limit recursed
# until its stack ran out (about 5,000 levels under the sanitizers).
{ printf '{"a":'; head -c 20000 /dev/zero | tr '\0' '['; head -c 20000 /dev/zero | tr '\0' ']'; printf '}'; } \
  >"$out/seeds/nested_20000.json"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for bin in "$out"/fuzz_*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  name=$(basename "$bin")
  corpus="$out/corpus/$name"
  mkdir -p "$corpus" "$out/crashes"
  # The remote values are read from a file with no length of its own: room for the deep seed and
  # beyond, not libFuzzer's default of a few kilobytes.
  maxlen=()
  [ "$name" = fuzz_remote_values ] && maxlen=(-max_len=262144)
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" "${maxlen[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/crashes/$name-" "$corpus" "$out/seeds" >"$out/$name.log" 2>&1; then
    echo "fuzz: $name failed; log in $out/$name.log, input in $out/crashes/" >&2
    tail -n 40 "$out/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$out/$name.log" | sed "s/^/fuzz: $name /" || true
  fi
done
exit $status

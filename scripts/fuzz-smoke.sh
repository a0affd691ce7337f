#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! ls fuzz/*.cpp >/dev/null 2>&1; then exit 0; fi
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESK_BUILD_FUZZ=ON -DVESK_BUILD_GUI=OFF -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="fuzz/corpus/${name#fuzz_}"
  seeds="fuzz/seeds/${name#fuzz_}"
  mkdir -p "$corpus"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz smoke: $name"
  "$f" -max_total_time="${FUZZ_SECONDS:-5}" -print_final_stats=0 "$corpus" $seeds 2>/dev/null >/dev/null \
    || { echo "fuzz target $name found a failure"; "$f" -max_total_time=5 "$corpus" $seeds; exit 1; }
done

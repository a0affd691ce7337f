#!/usr/bin/env bash
# Inputs per second of a libFuzzer target as scripts/fuzz-smoke.sh builds it
# (clang, address and undefined-behaviour checks, build-fuzz/): the same
# seeds into a fresh corpus, a fixed random seed and a fixed number of
# inputs, so two builds run the same inputs. Repeated (the machine is
# shared), it prints each run's rate, then the median and the load.
#
#   bench/fuzz_rate.sh [TARGET] [RUNS] [REPEATS]
#   defaults: device_model_load 20000 5; FUZZ_BINARY=path runs another build
#
# device_model_load, 8000 inputs, 5 runs, on the shared 2-core machine at a
# load of about 2.5: 1882 inputs/s (libFuzzer's own average over a 10 s run:
# 2161), against 891 (983) for the target that reused one model but read the
# catalogue's file status on every lookup and converted texts through fresh
# copies, measured alternately with it. At a load of 6: 1898 against 853 for
# that target and 369 for the one that built a new model per input.
# On the idle machine (load 1.2): 2370 inputs/s (10000 inputs, 3 runs)
# against 579 for the target that built a new model per input; libFuzzer's
# own average over 15 s: 2335 against 490.
set -uo pipefail
cd "$(dirname "$0")/.."
target=${1:-device_model_load}
runs=${2:-20000}
repeats=${3:-5}
binary=${FUZZ_BINARY:-build-fuzz/fuzz/fuzz_$target}
[ -x "$binary" ] || { echo "Build first: ./scripts/fuzz-smoke.sh" >&2; exit 1; }
seeds="fuzz/seeds/$target"
rates=()
for ((r = 1; r <= repeats; r++)); do
  corpus=$(mktemp -d)
  start=$(date +%s.%N)
  "$binary" -seed=1 -runs="$runs" "$corpus" "$seeds" >/dev/null 2>&1 \
    || { echo "run $r failed" >&2; rm -rf "$corpus"; exit 1; }
  end=$(date +%s.%N)
  rm -rf "$corpus"
  rate=$(echo "$runs / ($end - $start)" | bc -l)
  rates+=("$(printf '%.0f' "$rate")")
  echo "run $r: ${rates[-1]} inputs/s"
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | sed -n "$(((repeats + 1) / 2))p")
echo "median: $median inputs/s ($runs inputs, $repeats runs); $(uptime | sed 's/.*load/load/')"

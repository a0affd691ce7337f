#!/usr/bin/env bash
# Times `vesk read` of the substation example through vesk.exe under Wine
# and through the Linux vesk, against one simulator on a paced 115200 bit/s
# line (the same line time bounds both). Also prints what the Wine prefix
# costs to make and what starting vesk.exe under Wine costs by itself.
#
#   bench/windows_read.sh [RUNS]     (default 3 runs of each)
#
# On a quiet machine: vesk.exe under Wine 1.05 s, vesk 1.01 s (0.96 s of
# that is line time); the prefix takes 2.8 s to make, vesk.exe 0.05 s to
# start once the prefix's wineserver runs.
#
# Needs build/vesk and build/vesk-sim (./scripts/build.sh), Wine and MinGW
# (scripts/install-deps.sh); builds vesk.exe into build/windows first.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
build=${VESK_BUILD:-build}
sim="$root/$build/vesk-sim"
vesk="$root/$build/vesk"
. tests/windows/wine_env.sh
[ -x "$sim" ] && [ -x "$vesk" ] || { echo "Build first: ./scripts/build.sh" >&2; exit 1; }
wine_find || { echo "Wine is missing: scripts/install-deps.sh" >&2; exit 1; }
VESK_WINDOWS_BUILD_DIR="$root/$build/windows-build" scripts/build-windows.sh --cli-only "$root/$build/windows" >/dev/null ||
  { echo "vesk.exe did not build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wine-bench.XXXXXX")
export VESK_SIM_REGISTRY="$work/registry"
mkdir -p "$VESK_SIM_REGISTRY"
. scripts/simulator.sh
trap 'stop_sim; wine_stop; rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }

t=$(now)
wine_prefix "$work/prefix" || { echo "no Wine prefix" >&2; exit 1; }
printf '%-40s %7.2f s\n' "Wine prefix made" "$(elapsed "$t")"

cp "$root/$build/windows/vesk.exe" data/zelvo_devs.xml "$work/"
"$vesk" import data/examples/substation.xml -o "$work/substation.kr5" 2>/dev/null || exit 1
start_sim --wire-baud 115200 --load "$work/substation.kr5" || exit 1
wine_link_port 5 "$port"
cd "$work" || exit 1

t=$(now)
"$WINE" ./vesk.exe --help >/dev/null 2>&1
printf '%-40s %7.2f s\n' "vesk.exe --help under Wine (start-up)" "$(elapsed "$t")"

for i in $(seq "$runs"); do
  t=$(now)
  "$WINE" ./vesk.exe read -o win.kr5 --port COM5 >/dev/null 2>err.txt || cat err.txt >&2
  printf '%-40s %7.2f s\n' "vesk.exe read under Wine, run $i" "$(elapsed "$t")"
  t=$(now)
  "$vesk" read -o lin.kr5 --port "$port" >/dev/null 2>err.txt || cat err.txt >&2
  printf '%-40s %7.2f s\n' "vesk read on Linux, run $i" "$(elapsed "$t")"
done
cmp -s win.kr5 lin.kr5 && echo "both read the same project bytes" || echo "the projects differ" >&2

#!/usr/bin/env bash
# The window for Windows under Wine against the Linux window, on one
# simulator holding the substation example on a paced 115200 bit/s line:
# "Загрузить конфигурацию" as the first-start check times it (its report
# gives the milliseconds), and the start of each window until it is on the
# screen. Also prints the sizes of the executable, the zip and the
# installer.
#
#   bench/windows_window.sh [RUNS]     (default 3 runs of each)
#
# Needs build/vesk, build/vesk-sim and build/vesk-configurator
# (./scripts/build.sh), Wine, Xvfb, xdotool and MinGW
# (scripts/install-deps.sh) and the static Qt of scripts/build-qt-windows.sh;
# builds the Windows programs into build/windows-window first.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-3}
build=${VESK_BUILD:-build}
sim="$root/$build/vesk-sim"
vesk="$root/$build/vesk"
window="$root/$build/vesk-configurator"
. tests/windows/wine_env.sh
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
[ -x "$sim" ] && [ -x "$vesk" ] && [ -x "$window" ] || { echo "Build first: ./scripts/build.sh" >&2; exit 1; }
wine_find || { echo "Wine is missing: scripts/install-deps.sh" >&2; exit 1; }
qt=$(scripts/build-qt-windows.sh --check) || { echo "Build Qt for Windows first: scripts/build-qt-windows.sh" >&2; exit 1; }
winbuild="$root/$build/windows-window-build"
winout="$root/$build/windows-window"
VESK_QT_WINDOWS_PREFIX="$qt" VESK_WINDOWS_BUILD_DIR="$winbuild" scripts/build-windows.sh "$winout" >/dev/null ||
  { echo "the Windows programs did not build" >&2; exit 1; }
for file in vesk-configurator.exe vesk-windows.zip vesk-configurator-setup.exe; do
  printf '%-44s %9.1f MB\n' "$file" "$(echo "$(stat -c %s "$winout/$file") / 1048576" | bc -l)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wine-window-bench.XXXXXX")
export VESK_SIM_REGISTRY="$work/registry"
mkdir -p "$VESK_SIM_REGISTRY"
. scripts/simulator.sh
trap 'stop_sim; wine_stop; xvfb_stop; rm -rf "$work"' EXIT
xvfb_start || { echo "Xvfb did not start" >&2; exit 1; }

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }

wine_prefix "$work/prefix" || { echo "no Wine prefix" >&2; exit 1; }
wine_only_port 7
wine_sans_font
"$vesk" import data/examples/substation.xml -o "$work/substation.kr5" 2>/dev/null || exit 1
start_sim --name bench-window --wire-baud 115200 --load "$work/substation.kr5" || exit 1
wine_link_port 7 "$port"
cd "$work" || exit 1

# shown PID: seconds until a window titled like the main window is mapped.
shown() {
  local t=$1 pid=$2
  for _ in $(seq 600); do
    if xdotool search --onlyvisible --name "Конфигуратор ВЕСК" >/dev/null 2>&1; then
      elapsed "$t"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "never"
}
for i in $(seq "$runs"); do
  t=$(now)
  "$WINE" "$winbuild-window/vesk-configurator.exe" >/dev/null 2>&1 &
  pid=$!
  printf '%-44s %9s s\n' "window start under Wine, run $i" "$(shown "$t" "$pid")"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  t=$(now)
  QT_QPA_PLATFORM=xcb "$window" >/dev/null 2>&1 &
  pid=$!
  printf '%-44s %9s s\n' "window start on Linux, run $i" "$(shown "$t" "$pid")"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
done

# The first load connects on demand (the connection dialog lists the ports);
# the second runs on the open connection.
load_ms() { sed -n "s/^Загрузить конфигурацию$2: .*время \([0-9]*\) мс.*/\1/p" "$1"; }
again=" еще раз при соединении"
for i in $(seq "$runs"); do
  VESK_PORT=COM7 VESK_SELF_CHECK=win.txt "$WINE" "$winbuild-window/vesk-configurator.exe" >/dev/null 2>&1
  VESK_PORT=bench-window VESK_SELF_CHECK=lin.txt QT_QPA_PLATFORM=xcb "$window" >/dev/null 2>&1
  printf '%-44s %6s ms, again %6s ms\n' "Загрузить конфигурацию under Wine, run $i" \
    "$(load_ms win.txt "")" "$(load_ms win.txt "$again")"
  printf '%-44s %6s ms, again %6s ms\n' "Загрузить конфигурацию on Linux, run $i" \
    "$(load_ms lin.txt "")" "$(load_ms lin.txt "$again")"
done

#!/usr/bin/env bash
# Pictures of the window's main states, taken under Xvfb against the
# simulator loaded with an example project: the connection dialog, the
# device page after "Загрузить конфигурацию" (a block, then one of its
# signals), both journals, the clock dialog, the configuration editor and
# the exchange monitor, the line scan, the help window on the main window's
# page, the About box; the device page again at twice the scale.  Usage: scripts/screenshots.sh [FOLDER]
# (default docs/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VESK_BUILD:-build}
folder=$(realpath -m "${1:-docs/screenshots}")
for program in vesk-sim vesk vesk-configurator; do
  [ -x "$build/$program" ] || { echo "Build first: ./scripts/build.sh" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: ./scripts/install-deps.sh" >&2; exit 1; }

export VESK_SIM_REGISTRY
VESK_SIM_REGISTRY=$(mktemp -d "${TMPDIR:-/tmp}/vesk-shots.XXXXXX")
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$VESK_SIM_REGISTRY"
}
trap cleanup EXIT

project="$VESK_SIM_REGISTRY/substation.kr5"
"$build/vesk" import data/examples/substation.xml -o "$project" >/dev/null
"$build/vesk-sim" --name screenshots --load "$project" --events 300 --faults 60 --trip --current \
  >"$VESK_SIM_REGISTRY/sim.out" 2>"$VESK_SIM_REGISTRY/sim.err" &
sim_pid=$!
for _ in $(seq 50); do
  grep -q '^PORT ' "$VESK_SIM_REGISTRY/sim.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^PORT ' "$VESK_SIM_REGISTRY/sim.out" || { cat "$VESK_SIM_REGISTRY/sim.err" >&2; exit 1; }

mkdir -p "$folder"
# Each run starts from the form's sizes, not from what a user left.
export XDG_CONFIG_HOME="$VESK_SIM_REGISTRY/config"
VESK_PORT=screenshots VESK_SCREENSHOTS="$folder" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/vesk-configurator"
# The device page once more on a screen that draws everything twice as large.
scaled="$VESK_SIM_REGISTRY/scale2"
VESK_PORT=screenshots VESK_SCREENSHOTS="$scaled" QT_SCALE_FACTOR=2 \
  xvfb-run -a -s "-screen 0 2560x2048x24" "$build/vesk-configurator"
cp "$scaled/device-page.png" "$folder/device-page-scale2.png"
ls "$folder"/*.png

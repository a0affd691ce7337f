#!/usr/bin/env bash
# Starts a device simulator and shows what the tools do against it: the
# window when it is built, otherwise a short tour of the `vesk` tool.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${VESK_BUILD:-build}
sim="$build/vesk-sim"
vesk="$build/vesk"

if [ ! -x "$sim" ] || [ ! -x "$vesk" ]; then
  echo "Build first: ./scripts/build.sh" >&2
  exit 1
fi

# A private registry, so the port list shows only this simulator.
export VESK_SIM_REGISTRY
VESK_SIM_REGISTRY=$(mktemp -d "${TMPDIR:-/tmp}/vesk-demo.XXXXXX")
out="$VESK_SIM_REGISTRY/sim.out"
# The window starts on a device that already holds an example configuration
# and filled journals.
sim_args=(--name demo)
if [ -x "$build/vesk-configurator" ] && [ "${1:-}" != "--cli" ]; then
  example="$VESK_SIM_REGISTRY/substation.kr5"
  if "$vesk" import data/examples/substation.xml -o "$example" >/dev/null 2>"$VESK_SIM_REGISTRY/import.err"; then
    sim_args+=(--load "$example" --events 300 --faults 60)
  else
    echo "The example project could not be made; the simulator starts empty:" >&2
    cat "$VESK_SIM_REGISTRY/import.err" >&2
  fi
fi
"$sim" "${sim_args[@]}" >"$out" 2>"$VESK_SIM_REGISTRY/sim.err" &
sim_pid=$!
cleanup() {
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  rm -rf "$VESK_SIM_REGISTRY"
}
trap cleanup EXIT

for _ in $(seq 50); do
  grep -q '^PORT ' "$out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's/^PORT //p' "$out" | head -n 1)
if [ -z "$port" ]; then
  echo "The simulator did not start:" >&2
  cat "$VESK_SIM_REGISTRY/sim.err" >&2
  exit 1
fi
echo "Симулятор ВЕСК на $port"

if [ -x "$build/vesk-configurator" ] && [ "${1:-}" != "--cli" ]; then
  # The connection dialog offers this simulator first; closing the window
  # ends the simulator (trap above).
  VESK_PORT=demo "$build/vesk-configurator"
  exit $?
fi

step() {
  echo
  echo "\$ vesk $*"
  "$vesk" "$@"
}

step clock
step clock --set "2024-03-07 14:05:09"
step clock
project="$VESK_SIM_REGISTRY/demo.kr5"
step import data/examples/small.xml -o "$project"
step write "$project"
step read -o "$project"
step tree "$project"
step events --header | head -n 12
step faults --header | head -n 8
exit 0

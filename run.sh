#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator on the
# device simulator (loaded with an example project). Without a display it
# shows the command-line tool against the simulator instead.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY/WAYLAND_DISPLAY unset): running the command-line demonstration instead."
  exec ./scripts/demo.sh --cli
fi
exec ./scripts/demo.sh "$@"

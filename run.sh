#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator on the
# device simulator.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
exec ./scripts/demo.sh "$@"

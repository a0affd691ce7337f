#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The static Qt of the window for Windows: built once per machine (a quarter
# of an hour and more), found in the cache afterwards; never inside a test.
./scripts/build-qt-windows.sh
./scripts/build.sh
./scripts/fuzz-smoke.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j2

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Qt for Windows, for the test of the window under Wine: built from Debian's
# source once per machine (about twenty minutes on two cores), then found
# in the machine's cache in a moment.
./scripts/build-qt-windows.sh >/dev/null
VESK_WINDOWS_WINDOW_TEST=ON ./scripts/build.sh
./scripts/fuzz-smoke.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j2

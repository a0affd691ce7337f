#!/usr/bin/env bash
# Configures and builds into ./build (Release with asserts kept off).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
# A compiler cache, when the machine has one, makes rebuilds in other trees cheap.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# VESK_WINDOWS_WINDOW_TEST=ON (test.sh): the tests include the window for
# Windows under Wine, on the static Qt of scripts/build-qt-windows.sh.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_WERROR=$werror \
  -DVESK_WINDOWS_WINDOW_TEST="${VESK_WINDOWS_WINDOW_TEST:-OFF}" "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"

#!/usr/bin/env bash
# Configures and builds into ./build (Release with asserts kept off).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_WERROR=$werror >/dev/null
cmake --build build -j"$(nproc)"

#!/usr/bin/env bash
# build-windows.sh [OUTDIR]: cross-builds the command-line tool for 64-bit
# Windows with Debian's MinGW-w64 and writes OUTDIR/vesk.exe (one static
# executable: the C++ runtime inside, no Qt) and OUTDIR/vesk-windows.zip
# (vesk.exe, zelvo_devs.xml, MBrep.fr3, examples\, README.txt).
#
# Everything comes from Debian: the compiler (g++-mingw-w64-x86-64-posix),
# fmt's headers (libfmt-dev, used header-only), CLI11's headers
# (libcli11-dev) and pugixml, compiled from its Debian source package
# (apt-get source; dpkg-dev).
#
#   OUTDIR                 default: dist/windows
#   VESK_WINDOWS_BUILD_DIR the build tree (default: build-windows)
#   CI=true                warnings are errors, as in the Linux build
#
# Exit status 3 when the cross-compiler is missing (scripts/install-deps.sh
# installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/dist/windows}")
build=$(realpath -m "${VESK_WINDOWS_BUILD_DIR:-$root/build-windows}")

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "build-windows.sh: x86_64-w64-mingw32-g++-posix not found: install g++-mingw-w64-x86-64-posix (scripts/install-deps.sh)" >&2
  exit 3
fi

pugixml=$("$root/scripts/debian-source.sh" pugixml "$build/deps" | tail -1)

# -O2 as the Linux build: GCC 12 at -O3 warns falsely (-Wrestrict) inside
# std::string.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DVESK_BUILD_GUI=OFF -DVESK_BUILD_CLI_WITHOUT_QT=ON \
  -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF \
  -DVESK_PUGIXML_SOURCE_DIR="$pugixml" \
  -DVESK_WERROR=$werror "${launcher[@]}" >/dev/null
cmake --build "$build" --target vesk -j"$(nproc)"

mkdir -p "$out"
x86_64-w64-mingw32-strip -o "$out/vesk.exe" "$build/vesk.exe"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/vesk"
cp "$out/vesk.exe" "$root/data/zelvo_devs.xml" "$root/data/MBrep.fr3" "$stage/vesk/"
cp -r "$root/data/examples" "$stage/vesk/examples"
# Notepad of old Windows versions wants CR LF.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$stage/vesk/README.txt"
rm -f "$out/vesk-windows.zip"
(cd "$stage" && zip -qr -X "$out/vesk-windows.zip" vesk)
echo "$out/vesk.exe"
echo "$out/vesk-windows.zip"

#!/usr/bin/env bash
# build-windows.sh [--cli-only] [OUTDIR]: cross-builds the programs for
# 64-bit Windows with Debian's MinGW-w64 and writes into OUTDIR:
#
#   vesk.exe                        the command-line tool (no Qt)
#   vesk-configurator.exe           the window, on a static Qt
#   vesk-windows.zip                both, zelvo_devs.xml, MBrep.fr3,
#                                   examples\, guide\, licenses\, README.txt
#   vesk-configurator-setup.exe     the installer (NSIS) of the same files
#
# Each program is one static executable that imports only the system's
# libraries. Everything comes from Debian: the compiler
# (g++-mingw-w64-x86-64-posix), fmt's and CLI11's headers (libfmt-dev,
# libcli11-dev, header-only),
# pugixml and qtbase compiled from their Debian source packages (apt-get
# source). The static Qt is built once per machine by
# scripts/build-qt-windows.sh (a quarter of an hour and more), then reused.
#
#   --cli-only                 vesk.exe and a zip without the window; needs
#                              no Qt
#   OUTDIR                     default: dist/windows
#   VESK_WINDOWS_BUILD_DIR     the build tree of vesk.exe (default:
#                              build-windows); the window's is beside it
#                              with "-window" added
#   VESK_QT_WINDOWS_PREFIX     a static Qt for MinGW to use instead of the
#                              one scripts/build-qt-windows.sh builds
#   VESK_GUIDE_DIR             the guide the Linux build wrote (its
#                              command-line page comes from running the
#                              Linux vesk); default build/guide, made first
#                              with `cmake --build build --target vesk_guide`
#                              when it is missing
#   CI=true                    warnings are errors, as in the Linux build
#
# Exit status 3 when the cross-compiler is missing (scripts/install-deps.sh
# installs it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
window=yes
if [ "${1:-}" = "--cli-only" ]; then
  window=no
  shift
fi
out=$(realpath -m "${1:-$root/dist/windows}")
build=$(realpath -m "${VESK_WINDOWS_BUILD_DIR:-$root/build-windows}")
window_build=$build-window
guide=$(realpath -m "${VESK_GUIDE_DIR:-$root/build/guide}")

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
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DVESK_BUILD_TESTS=OFF -DVESK_BUILD_BENCH=OFF
  -DVESK_PUGIXML_SOURCE_DIR="$pugixml" -DVESK_WERROR=$werror "${launcher[@]}")
cmake -S "$root" -B "$build" "${common[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DVESK_BUILD_GUI=OFF -DVESK_BUILD_CLI_WITHOUT_QT=ON >/dev/null
cmake --build "$build" --target vesk -j"$(nproc)"

mkdir -p "$out"
x86_64-w64-mingw32-strip -o "$out/vesk.exe" "$build/vesk.exe"

if [ "$window" = yes ]; then
  qt=${VESK_QT_WINDOWS_PREFIX:-$("$root/scripts/build-qt-windows.sh" | tail -1)}
  # Qt's toolchain file finds the static Qt and loads ours, of this checkout.
  cmake -S "$root" -B "$window_build" "${common[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVESK_BUILD_GUI=ON >/dev/null
  cmake --build "$window_build" --target vesk-configurator vesk_data -j"$(nproc)"
  x86_64-w64-mingw32-strip -o "$out/vesk-configurator.exe" "$window_build/vesk-configurator.exe"
  cp "$window_build/pictures/vesk-configurator.ico" "$out/vesk-configurator.ico"
fi

# The folder the zip and the installer are made of.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
files=$stage/vesk
mkdir -p "$files"
cp "$out/vesk.exe" "$root/data/zelvo_devs.xml" "$root/data/MBrep.fr3" "$files/"
cp -r "$root/data/examples" "$files/examples"
if [ ! -f "$guide/index.html" ] && [ -z "${VESK_GUIDE_DIR:-}" ] && [ -f "$root/build/build.ninja" ]; then
  cmake --build "$root/build" --target vesk_guide >/dev/null
fi
if [ ! -f "$guide/index.html" ]; then
  echo "build-windows.sh: no guide in $guide: build the Linux tree first (./scripts/build.sh)" >&2
  exit 1
fi
mkdir -p "$files/guide"
cp -r "$guide/." "$files/guide/"
rm -f "$files/guide/pages.stamp"
# Notepad of old Windows versions wants CR LF.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$files/README.txt"
if [ "$window" = yes ]; then
  cp "$out/vesk-configurator.exe" "$files/"
  # The window carries Qt inside: its licence (LGPL 3, which builds on the
  # GPL 3) and Debian's account of Qt's and its bundled libraries' copyrights.
  mkdir -p "$files/licenses"
  sed 's/$/\r/' /usr/share/common-licenses/LGPL-3 >"$files/licenses/Qt-LGPL-3.txt"
  sed 's/$/\r/' /usr/share/common-licenses/GPL-3 >"$files/licenses/GPL-3.txt"
  for copyright in /usr/share/doc/libqt6core6/copyright /usr/share/doc/qt6-base-dev/copyright; do
    if [ -f "$copyright" ]; then
      sed 's/$/\r/' "$copyright" >"$files/licenses/Qt-copyright.txt"
      break
    fi
  done
fi
rm -f "$out/vesk-windows.zip"
(cd "$stage" && zip -qr -X "$out/vesk-windows.zip" vesk)
echo "$out/vesk.exe"
echo "$out/vesk-windows.zip"

if [ "$window" = yes ]; then
  echo "$out/vesk-configurator.exe"
  if ! command -v makensis >/dev/null; then
    echo "build-windows.sh: makensis not found: install nsis (scripts/install-deps.sh)" >&2
    exit 3
  fi
  # What the uninstaller removes: every file, then every folder, deepest
  # first, and nothing else.
  list=$stage/uninstall-files.nsh
  (cd "$files" && find . -type f | sed 's|^\./||' | sort |
    while IFS= read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done) >"$list"
  (cd "$files" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r |
    while IFS= read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done) >>"$list"
  version=$(sed -n 's/^project(vesk_configurator VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt").0
  size_kb=$(du -sk "$files" | cut -f1)
  makensis -V2 -INPUTCHARSET UTF8 \
    -DSTAGE="$files" -DOUTFILE="$out/vesk-configurator-setup.exe" -DVERSION="$version" \
    -DFILELIST="$list" -DICON="$out/vesk-configurator.ico" -DSIZE_KB="$size_kb" \
    "$root/packaging/windows/installer.nsi" >&2
  echo "$out/vesk-configurator-setup.exe"
fi

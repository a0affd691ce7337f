#!/usr/bin/env bash
# build-qt-windows.sh: builds a static Qt for 64-bit Windows (qtbase: Core,
# Gui, Widgets, PrintSupport, the windows platform plugin and styles) from
# Debian's own qt6-base source package with Debian's MinGW-w64, and prints
# the folder it is installed in.
#
# The folder is versioned by a hash of the recipe (the Qt version, the
# configure options below and the MinGW toolchain file), outside the
# checkout, and reused by every later build on the machine:
#
#   ${XDG_CACHE_HOME:-~/.cache}/vesk/qt-6.4.2-mingw64-<hash>
#
# Qt is configured and built in a work folder beside it (named by the same
# hash), installed into a staging folder, and renamed into place only when
# all of it succeeded; the stamp file inside is written last. A build cut
# short (a killed CI job, a full disk) leaves the work folder behind, and
# the next run goes on where it stopped: ninja redoes whatever is not
# complete. The work folder is removed once the prefix is in place. A
# prefix without the stamp (a disk that filled up during the rename) is
# never taken for a good one: it is removed and built again. When the stamp
# is there the script does nothing but print the path.
#
#   --check                print the folder when the build is there, else
#                          fail (status 1) without building
#   VESK_QT_WINDOWS_CACHE  the parent folder (default: above)
#   VESK_QT_BUILD_JOBS     parallel jobs (default: the number of cores)
#
# Needs (scripts/install-deps.sh): g++-mingw-w64-x86-64-posix, cmake,
# ninja-build, dpkg-dev (apt-get source), perl, and Debian's host Qt tools
# (moc, rcc, uic from qt6-base-dev-tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
toolchain=$root/cmake/mingw-w64-x86_64.cmake

# Static, with Debian's moc/rcc/uic as the host tools. Debian's +dfsg
# tarball lacks the wintab, sqlite and iaccessible2 folders, hence no tablet
# events and no SQL. Everything that would pull in a Linux library or is not
# used by the programs is off. direct2d and directwrite stay as they are:
# the windows platform plugin needs the DirectWrite font database. OpenGL
# stays on as well (Windows' own opengl32, loaded at run time): the windows
# platform plugin of 6.4 does not compile without it.
configure_flags=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_network=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_testlib=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_libb2=OFF
  -DFEATURE_system_textmarkdownreader=OFF
  -DFEATURE_system_sqlite=OFF
)

recipe_hash=$({
  echo "qtbase $qt_version"
  printf '%s\n' "${configure_flags[@]}"
  cat "$toolchain"
} | sha256sum | cut -c1-12)
cache=${VESK_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vesk}
prefix=$cache/qt-$qt_version-mingw64-$recipe_hash
stamp=$prefix/vesk-qt-build.stamp

if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
if [ "${1:-}" = "--check" ]; then
  echo "build-qt-windows.sh: no finished build in $prefix" >&2
  exit 1
fi

for tool in x86_64-w64-mingw32-g++-posix cmake ninja perl dpkg-source; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-qt-windows.sh: $tool not found: run scripts/install-deps.sh" >&2
    exit 3
  fi
done
if [ ! -x /usr/lib/qt6/libexec/moc ]; then
  echo "build-qt-windows.sh: Debian's host Qt tools are missing (qt6-base-dev-tools): run scripts/install-deps.sh" >&2
  exit 3
fi

mkdir -p "$cache"
# One build at a time on the machine: a second caller waits, then finds
# the stamp.
exec 9>"$cache/qt-$qt_version-mingw64.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi
if [ -e "$prefix" ]; then
  echo "build-qt-windows.sh: $prefix has no stamp: removing the unfinished build" >&2
  rm -rf "$prefix"
fi

work=$cache/.qt-build-$recipe_hash
# The log outlives the work folder, so a failed build can be looked into.
log=$prefix.log
echo "build-qt-windows.sh: the log is $log" >&2
started=$(date +%s)

# The marker is written once the source is unpacked and configured, so a
# run cut short before it starts the folder afresh.
if [ -f "$work/configured" ] && [ -f "$work/build/build.ninja" ]; then
  echo "build-qt-windows.sh: going on with the unfinished build in $work" >&2
  echo "--- going on $(date -u +%FT%TZ)" >>"$log"
else
  rm -rf "$work"
  mkdir -p "$work"
  source_dir=$("$root/scripts/debian-source.sh" qt6-base "$work/src" | tail -1)
  case "$source_dir" in
  */qt6-base-$qt_version*) ;;
  *)
    echo "build-qt-windows.sh: expected qt6-base $qt_version, got $source_dir" >&2
    exit 1
    ;;
  esac

  echo "build-qt-windows.sh: configuring qtbase $qt_version for Windows in $work" >&2
  cmake -S "$source_dir" -B "$work/build" "${configure_flags[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" >"$log" 2>&1 || {
    tail -50 "$log" >&2
    echo "build-qt-windows.sh: configure failed (the whole log: $log)" >&2
    exit 1
  }
  touch "$work/configured"
fi
echo "build-qt-windows.sh: building (about a thousand steps)" >&2
cmake --build "$work/build" -j"${VESK_QT_BUILD_JOBS:-$(nproc)}" >>"$log" 2>&1 || {
  grep -A20 '^FAILED' "$log" | head -60 >&2
  echo "build-qt-windows.sh: the build failed (the whole log: $log)" >&2
  exit 1
}
# Installed under DESTDIR first, so the prefix appears only complete.
rm -rf "$work/stage"
DESTDIR=$work/stage cmake --install "$work/build" >/dev/null
staged=$work/stage$prefix
test -f "$staged/lib/libQt6Widgets.a"
test -x "$staged/bin/qt-cmake"
printf 'qtbase %s for x86_64-w64-mingw32, static, recipe %s, built %s in %s s\n' \
  "$qt_version" "$recipe_hash" "$(date -u +%FT%TZ)" "$(($(date +%s) - started))" >"$staged/vesk-qt-build.stamp"
mv "$staged" "$prefix"
rm -rf "$work"
echo "build-qt-windows.sh: done in $(($(date +%s) - started)) s" >&2
echo "$prefix"

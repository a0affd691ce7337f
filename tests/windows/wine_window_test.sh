#!/usr/bin/env bash
# The window for Windows, cross-built and run under Wine on a virtual screen
# (Xvfb) against the simulator, its COM port linked to the simulator's
# pseudo-terminal:
#
#   wine_window_test.sh LINUX_VESK VESK_SIM LINUX_WINDOW WINDOWS_BUILD_DIR WINDOWS_OUT_DIR
#
# Builds with scripts/build-windows.sh on the static Qt that
# scripts/build-qt-windows.sh left in the machine's cache (test.sh builds it
# before the tests; a test never builds Qt), then checks:
#   - one executable importing only system libraries; the zip and the
#     installer made;
#   - --version and --help printed to the console that started it;
#   - the first-start check (VESK_SELF_CHECK, VESK_PORT=COM7) from the build
#     folder;
#   - a project, an event journal and a fault journal given as the file to
#     open (names with Cyrillic and a space): the check's report names the
#     project's tree and the journal's rows;
#   - the screenshot tour with the text-fit walk at scale 1, 1.5 and 2;
#   - the unattended import-and-write of a design export, the print question
#     answered by a key press (Esc, as a user would), against the Linux
#     window's own unattended write: the device holds the same bytes;
#   - silent install, the first-start check from Program Files, silent
#     uninstall: nothing left in Program Files, the Start menu or the
#     registry keys the installer wrote.
# VESK_WINE_SCREENSHOTS=DIR keeps the tour's pictures at scale 1 in DIR.
# Exit 77 (skipped) without Wine, Xvfb or MinGW.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
vesk=$1
sim=$2
linux_window=$3
winbuild=$4
winout=$5
. "$here/wine_env.sh"
# The Windows programs get the platform of their own (windows), whatever
# the test run set for the Linux windows.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "SKIPPED: MinGW-w64 (g++-mingw-w64-x86-64-posix) is not installed; scripts/install-deps.sh installs it"
  exit 77
fi
if ! wine_find; then
  echo "SKIPPED: Wine (wine64) is not installed; scripts/install-deps.sh installs it"
  exit 77
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED: Xvfb or xdotool is not installed; scripts/install-deps.sh installs them"
  exit 77
fi
qt=$("$root/scripts/build-qt-windows.sh" --check) || {
  echo "FAIL: no static Qt for Windows in the machine's cache: run scripts/build-qt-windows.sh first (test.sh does)"
  exit 1
}

failures=0

t=$(date +%s.%N)
VESK_QT_WINDOWS_PREFIX="$qt" VESK_WINDOWS_BUILD_DIR="$winbuild" \
  "$root/scripts/build-windows.sh" "$winout" >"$winbuild.log" 2>&1 ||
  { tail -50 "$winbuild.log"; echo "FAIL: scripts/build-windows.sh"; exit 1; }
printf 'the window built in %.1f s\n' "$(seconds_since "$t")"
exe=$winout/vesk-configurator.exe
setup=$winout/vesk-configurator-setup.exe
printf 'vesk-configurator.exe: %s bytes; vesk-configurator-setup.exe: %s bytes; vesk-windows.zip: %s bytes\n' \
  "$(stat -c %s "$exe")" "$(stat -c %s "$setup")" "$(stat -c %s "$winout/vesk-windows.zip")"
# One file: Qt, the C++ runtime and the thread library are inside.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  case $dll in
    qt* | lib* | *pthread* | *zlib* | *png* | *freetype* | *harfbuzz* | *pcre*)
      fail "vesk-configurator.exe needs $dll beside it" ;;
  esac
done
contents=$(unzip -l "$winout/vesk-windows.zip")
for file in vesk/vesk-configurator.exe vesk/vesk.exe vesk/zelvo_devs.xml vesk/MBrep.fr3 \
  vesk/licenses/Qt-LGPL-3.txt vesk/examples/substation.xml; do
  grep -q " $file\$" <<<"$contents" || fail "the zip lacks $file"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wine-window.XXXXXX")
export VESK_SIM_REGISTRY="$work/registry"
export XDG_DATA_HOME="$work/data"
mkdir -p "$VESK_SIM_REGISTRY"
. "$root/scripts/simulator.sh"
trap 'stop_sim; wine_stop; xvfb_stop; rm -rf "$work"' EXIT
xvfb_start || { echo "FAIL: Xvfb did not start"; exit 1; }

t=$(date +%s.%N)
wine_prefix "$work/prefix" || { echo "FAIL: no Wine prefix could be made"; exit 1; }
wine_only_port 7
wine_sans_font
printf 'Wine prefix made in %.1f s\n' "$(seconds_since "$t")"
cd "$work" || exit 1

# The files to open, named as a user would.
"$vesk" import "$root/data/examples/substation.xml" -o substation.kr5 >/dev/null 2>&1 ||
  { echo "FAIL: Linux import"; exit 1; }
start_sim --name wine-window --load substation.kr5 --events 40 --faults 12 --seed 7 ||
  { echo "FAIL: the simulator did not start"; exit 1; }
wine_link_port 7 "$port"
cp substation.kr5 "Проект подстанции.kr5"
"$vesk" events -o "Журнал событий.ke5" --port "$port" >events.rows 2>/dev/null ||
  fail "vesk events -o"
"$vesk" faults -o "Журнал неисправностей.kf5" --port "$port" >faults.rows 2>/dev/null ||
  fail "vesk faults -o"

# --version and --help, to the console (here: the redirected output) that
# started it: a program for the window has no console of its own.
timeout 60 "$WINE" "$exe" --version >version.out 2>&1 </dev/null
grep -q '[0-9]\.[0-9]' version.out || { fail "--version printed nothing"; cat version.out; }
timeout 60 "$WINE" "$exe" --help >help.out 2>&1 </dev/null
grep -q 'kr5' help.out || { fail "--help does not name the files it opens"; head -20 help.out; }

# check LABEL PROGRAM [FILE]: the first-start check, its report in LABEL.txt.
check() {
  local label=$1 program=$2
  shift 2
  VESK_PORT=COM7 VESK_SELF_CHECK="$label.txt" timeout 300 "$WINE" "$program" "$@" \
    >"$label.out" 2>&1 </dev/null
  local status=$?
  if [ "$status" != 0 ] || ! grep -q "ИТОГ: всё в порядке" "$label.txt" 2>/dev/null; then
    fail "$label: the first-start check (status $status)"
    cat "$label.txt" "$label.out" 2>/dev/null | head -40
  fi
}

t=$(date +%s.%N)
check build-folder "$winbuild-window/vesk-configurator.exe"
printf 'first-start check from the build folder in %.1f s\n' "$(seconds_since "$t")"

check project "$winbuild-window/vesk-configurator.exe" "Проект подстанции.kr5"
grep -q "Дерево: узлов [1-9]" project.txt || fail "the project's tree is not shown"
grep -q "Окно: «.*Проект подстанции" project.txt || fail "the project's name is not in the title"
for journal in events faults; do
  case $journal in
    events) file="Журнал событий.ke5" ;;
    faults) file="Журнал неисправностей.kf5" ;;
  esac
  check "$journal" "$winbuild-window/vesk-configurator.exe" "$file"
  rows=$(wc -l <"$journal.rows")
  grep -q "Страница: «Журналы»" "$journal.txt" || fail "$file: the journals page is not shown"
  grep -q ": строк $rows\$" "$journal.txt" ||
    { fail "$file: not the $rows rows of the file"; grep "строк" "$journal.txt"; }
done

# The screenshot tour and the text-fit walk at the three scales.
for scale in 1 1.5 2; do
  t=$(date +%s.%N)
  VESK_PORT=COM7 VESK_SCREENSHOTS="shots-$scale" VESK_TEXT_FIT="fit-$scale.txt" QT_SCALE_FACTOR=$scale \
    timeout 300 "$WINE" "$winbuild-window/vesk-configurator.exe" >"tour-$scale.out" 2>&1 </dev/null
  status=$?
  printf 'tour at scale %s in %.1f s: %s\n' "$scale" "$(seconds_since "$t")" "$(tail -1 "fit-$scale.txt" 2>/dev/null)"
  [ "$status" = 0 ] || { fail "tour at scale $scale: status $status"; cat "fit-$scale.txt" 2>/dev/null; }
  shots=$(ls "shots-$scale"/*.png 2>/dev/null | wc -l)
  [ "$shots" -ge 12 ] || fail "tour at scale $scale: $shots pictures"
done
if [ -n "${VESK_WINE_SCREENSHOTS:-}" ]; then
  mkdir -p "$VESK_WINE_SCREENSHOTS"
  cp shots-1/*.png "$VESK_WINE_SCREENSHOTS/"
fi

# answer_print_question PID: waits for the print question of the unattended
# write and presses Esc on it, as a user would; then waits for PID to end
# and returns its status.
answer_print_question() {
  local pid=$1 window=""
  for _ in $(seq 600); do
    window=$(xdotool search --name "Подтверждение печати" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    echo "no print question appeared"
  else
    # Keyboard focus goes to the question box as it opens; a little room for
    # it to get it.
    for _ in $(seq 50); do
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
      sleep 0.1
    done
    xdotool key --clearmodifiers Escape
  fi
  wait "$pid"
}

# The unattended write of the window for Windows, then of the Linux window,
# each into a simulator that holds the small example; read back in full.
"$vesk" import "$root/data/examples/small.xml" -o small.kr5 >/dev/null 2>&1
cp "$root/data/examples/substation.xml" "Выгрузка подстанции.xml"
start_sim --name wine-write --load small.kr5 || { echo "FAIL: the simulator did not start"; exit 1; }
wine_link_port 7 "$port"
timeout 300 "$WINE" "$winbuild-window/vesk-configurator.exe" "Выгрузка подстанции.xml" \
  >win-write.out 2>&1 </dev/null &
answer_print_question $! || fail "the unattended write under Wine (status $?)"
"$vesk" read --full -o win-written.kr5 --port "$port" >/dev/null 2>&1 || fail "read after the write under Wine"
start_sim --name linux-write --load small.kr5 || { echo "FAIL: the simulator did not start"; exit 1; }
VESK_PORT=linux-write QT_QPA_PLATFORM=xcb timeout 300 "$linux_window" "Выгрузка подстанции.xml" \
  >linux-write.out 2>&1 </dev/null &
answer_print_question $! || fail "the Linux window's unattended write (status $?)"
"$vesk" read --full -o linux-written.kr5 --port "$port" >/dev/null 2>&1 || fail "read after the Linux write"
cmp -s win-written.kr5 linux-written.kr5 ||
  fail "the device holds other bytes after the write under Wine than after the Linux window's"
"$vesk" diff win-written.kr5 substation.kr5 >write.diff 2>&1 ||
  { fail "the device does not hold the substation example after the write under Wine"; head write.diff; }
stop_sim

# Install silently, check from Program Files, uninstall silently.
start_sim --name wine-installed --load substation.kr5 || { echo "FAIL: the simulator did not start"; exit 1; }
wine_link_port 7 "$port"
programs="$WINEPREFIX/drive_c/Program Files/vesk-configurator"
t=$(date +%s.%N)
"$WINE" "$setup" /S >install.out 2>&1 || fail "the silent install (status $?)"
printf 'silent install in %.1f s\n' "$(seconds_since "$t")"
[ -x "$programs/vesk-configurator.exe" ] || fail "nothing installed in Program Files"
[ -f "$programs/zelvo_devs.xml" ] && [ -f "$programs/examples/substation.xml" ] &&
  [ -f "$programs/licenses/Qt-LGPL-3.txt" ] || fail "the data files are not installed"
ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"*.lnk >/dev/null 2>&1 ||
  fail "no Start-menu entry"
reg_has() { "$WINE" reg query "$1" /ve >/dev/null 2>&1; }
for key in 'HKLM\Software\Classes\.kr5' 'HKLM\Software\Classes\.ke5' 'HKLM\Software\Classes\.kf5' \
  'HKLM\Software\Classes\vesk-configurator.kr5\shell\open\command'; do
  reg_has "$key" || fail "not registered: $key"
done
"$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vesk-configurator' \
  /v DisplayName >/dev/null 2>&1 || fail "no entry in Programs and Features"
check installed "C:\\Program Files\\vesk-configurator\\vesk-configurator.exe"
# The user's own files, which the uninstaller must leave.
[ -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/vesk-configurator/config.dat ] ||
  fail "no config.dat in %APPDATA%\\vesk-configurator"
t=$(date +%s.%N)
# The uninstaller runs from a copy of itself in the temp folder and returns
# at once: the folder's going is waited for.
"$WINE" "$programs/uninstall.exe" /S >uninstall.out 2>&1
for _ in $(seq 600); do
  [ -e "$programs" ] || break
  sleep 0.1
done
printf 'silent uninstall in %.1f s\n' "$(seconds_since "$t")"
[ ! -e "$programs" ] || { fail "left in Program Files:"; find "$programs" | head; }
ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"*.lnk >/dev/null 2>&1 &&
  fail "the Start-menu entry is left"
for key in 'HKLM\Software\Classes\.kr5' 'HKLM\Software\Classes\.ke5' 'HKLM\Software\Classes\.kf5' \
  'HKLM\Software\Classes\vesk-configurator.kr5' 'HKLM\Software\Classes\vesk-configurator.ke5' \
  'HKLM\Software\Classes\vesk-configurator.kf5' \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vesk-configurator'; do
  "$WINE" reg query "$key" >/dev/null 2>&1 && fail "left in the registry: $key"
done
[ -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/vesk-configurator/config.dat ] ||
  fail "the uninstaller removed the user's config.dat"

stop_sim
finish_checks "the window for Windows passes under Wine"

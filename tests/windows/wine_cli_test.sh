#!/usr/bin/env bash
# vesk.exe under Wine against the simulator, beside the Linux vesk against
# the same simulator: the cross-built tool must give the same bytes and rows.
#
#   wine_cli_test.sh LINUX_VESK VESK_SIM WINDOWS_BUILD_DIR WINDOWS_OUT_DIR
#
# Builds vesk.exe with scripts/build-windows.sh --cli-only (into the given
# folders of the build tree), makes one private Wine prefix in a temporary
# folder, links COM5 in it to the simulator's pseudo-terminal and compares,
# command by command: import, tree and report rows (offline, through the
# pugixml and fmt of the Windows build), clock, read, write, events and
# faults (through the Win32 serial port), the port list, a port that is not
# there, and the report's PDF refusal. Exit 77 (skipped) without Wine or
# MinGW.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
vesk=$1
sim=$2
winbuild=$3
winout=$4
. "$here/wine_env.sh"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "SKIPPED: MinGW-w64 (g++-mingw-w64-x86-64-posix) is not installed; scripts/install-deps.sh installs it"
  exit 77
fi
if ! wine_find; then
  echo "SKIPPED: Wine (wine64) is not installed; scripts/install-deps.sh installs it"
  exit 77
fi

failures=0

t=$(date +%s.%N)
VESK_GUIDE_DIR="$(dirname "$vesk")/guide" VESK_WINDOWS_BUILD_DIR="$winbuild" "$root/scripts/build-windows.sh" --cli-only "$winout" >"$winbuild.log" 2>&1 ||
  { cat "$winbuild.log"; echo "FAIL: scripts/build-windows.sh"; exit 1; }
printf 'vesk.exe built in %.1f s\n' "$(seconds_since "$t")"
exe="$winout/vesk.exe"
contents=$(unzip -l "$winout/vesk-windows.zip")
for file in vesk/vesk.exe vesk/zelvo_devs.xml vesk/MBrep.fr3 vesk/README.txt vesk/examples/substation.xml \
  vesk/guide/index.html vesk/guide/messages.html vesk/guide/command-line.html; do
  grep -q " $file\$" <<<"$contents" || fail "the zip lacks $file"
done
# One file: nothing but the system's own libraries may be imported.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
for dll in $imports; do
  case $dll in
    kernel32.dll | advapi32.dll | setupapi.dll | msvcrt.dll | user32.dll | api-ms-win-*) ;;
    *) fail "vesk.exe needs $dll beside it" ;;
  esac
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-wine.XXXXXX")
export VESK_SIM_REGISTRY="$work/registry"
export XDG_DATA_HOME="$work/data"  # the Linux tool's backups stay in here
mkdir -p "$VESK_SIM_REGISTRY"
. "$root/scripts/simulator.sh"
trap 'stop_sim; wine_stop; rm -rf "$work"' EXIT

t=$(date +%s.%N)
wine_prefix "$work/prefix" || { echo "FAIL: no Wine prefix could be made"; exit 1; }
printf 'Wine prefix made in %.1f s\n' "$(seconds_since "$t")"
cp "$exe" "$root/data/zelvo_devs.xml" "$root/data/MBrep.fr3" "$work/"
cd "$work" || exit 1
# The Windows tool runs with its data beside it; Wine maps this folder to a
# drive path, so relative file names mean the same files to both tools.
win() { "$WINE" ./vesk.exe "$@"; }

# same LABEL: the two runs' standard output and exit status must agree.
same() {
  if ! cmp -s "lin.$1.out" "win.$1.out"; then
    fail "$1: vesk.exe printed other bytes than vesk"
    diff "lin.$1.out" "win.$1.out" | head -n 10
  fi
  if [ "$(cat "lin.$1.status")" != "$(cat "win.$1.status")" ]; then
    fail "$1: exit status $(cat "win.$1.status") under Wine, $(cat "lin.$1.status") on Linux"
    cat "win.$1.err" "lin.$1.err"
  fi
}
# both LABEL ARGS...: the same command through both tools, each given its
# own name of the simulator's port when one is running (lin_link, link).
lin_link=()
link=()
both() {
  local label=$1
  shift
  "$vesk" "$@" "${lin_link[@]}" >"lin.$label.out" 2>"lin.$label.err"
  echo $? >"lin.$label.status"
  win "$@" "${link[@]}" >"win.$label.out" 2>"win.$label.err"
  echo $? >"win.$label.status"
  same "$label"
  # Two equal failures are no agreement.
  [ "$(cat "lin.$label.status")" = 0 ] || { fail "$label failed"; cat "lin.$label.err"; }
}

# Offline: design import, tree, logic listing, report rows.
"$vesk" import "$root/data/examples/substation.xml" -o lin.substation.kr5 >/dev/null 2>&1 ||
  { echo "FAIL: Linux import"; exit 1; }
"$vesk" import "$root/data/examples/small.xml" -o small.kr5 >/dev/null 2>&1 ||
  { echo "FAIL: Linux import"; exit 1; }
cp "$root/data/examples/substation.xml" design.xml
win import design.xml -o win.substation.kr5 >/dev/null 2>win.import.err
cmp -s lin.substation.kr5 win.substation.kr5 || { fail "import: other project bytes"; cat win.import.err; }
both tree tree lin.substation.kr5
# The help of every command comes from the same declarations in both tools.
both help-write write --help
both help-events events --help
"$vesk" write lin.substation.kr5 --bogus >/dev/null 2>lin.bogus.err
echo $? >lin.bogus.status
win write lin.substation.kr5 --bogus >/dev/null 2>win.bogus.err
echo $? >win.bogus.status
[ "$(cat win.bogus.status)" = 2 ] || fail "a wrong option: exit status $(cat win.bogus.status) under Wine"
cmp -s lin.bogus.err win.bogus.err || { fail "a wrong option: other message"; cat win.bogus.err; }
both logic logic design.xml
"$vesk" report lin.substation.kr5 >lin.report.out 2>/dev/null
win report lin.substation.kr5 --pdf report.pdf >win.report.out 2>win.report.err
echo $? >win.report.status
cmp -s lin.report.out win.report.out || fail "report: other rows"
[ "$(cat win.report.status)" != 0 ] || fail "report --pdf: success reported without a PDF"
grep -q "PDF создаёт версия программы для Linux" win.report.err || { fail "report --pdf: no notice"; cat win.report.err; }
[ ! -e report.pdf ] || fail "report --pdf: a file was written"

# The simulator: the substation example on a 115200 bit/s line.
start_sim --name wine-test --load lin.substation.kr5 --events 40 --faults 12 --seed 7 \
  --wire-baud 115200 || { echo "FAIL: the simulator did not start"; exit 1; }
wine_link_port 5 "$port"
link=(--port COM5)
lin_link=(--port "$port")

win ports >win.ports.out 2>&1
grep -q '^(COM5)' win.ports.out || { fail "ports: COM5 not listed"; cat win.ports.out; }

# Clock: set it through Wine, read it through both (within the same minute).
win clock --set "2025-03-04 05:06:07" "${link[@]}" >/dev/null 2>win.clockset.err ||
  { fail "clock --set under Wine"; cat win.clockset.err; }
"$vesk" clock "${lin_link[@]}" >lin.clock.out 2>lin.clock.err
win clock "${link[@]}" >win.clock.out 2>win.clock.err
grep -q '05:06' lin.clock.out || { fail "clock: the time set under Wine did not reach the device"; cat lin.clock.out; }
minutes() { sed -E 's/([0-9]{2}:[0-9]{2}):[0-9:]+/\1/' "$1"; }
[ "$(minutes lin.clock.out)" = "$(minutes win.clock.out)" ] ||
  { fail "clock: vesk.exe shows $(cat win.clock.out), vesk $(cat lin.clock.out)"; cat win.clock.err; }

# Read: the same project file, byte for byte.
t=$(date +%s.%N)
win read -o win.read.kr5 "${link[@]}" >/dev/null 2>win.read.err || { fail "read under Wine"; cat win.read.err; }
printf 'vesk.exe read in %.2f s\n' "$(seconds_since "$t")"
t=$(date +%s.%N)
"$vesk" read -o lin.read.kr5 "${lin_link[@]}" >/dev/null 2>lin.read.err || { fail "read on Linux"; cat lin.read.err; }
printf 'vesk read in %.2f s\n' "$(seconds_since "$t")"
cmp -s lin.read.kr5 win.read.kr5 || fail "read: other project bytes"

# Write another configuration through Wine (with its backup); the device
# then holds exactly that project, and both tools read it back alike.
win write small.kr5 "${link[@]}" >win.write.out 2>win.write.err || { fail "write under Wine"; cat win.write.err; }
grep -q "Резервная копия" win.write.err || { fail "write: no backup under Wine"; cat win.write.err; }
ls "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/vesk-configurator/backups/*.kr5 >/dev/null 2>&1 ||
  fail "write: the backup is not in %APPDATA%\\vesk-configurator\\backups"
"$vesk" diff small.kr5 --device "${lin_link[@]}" >lin.diff.out 2>&1 ||
  { fail "write: the device differs from the project written under Wine"; cat lin.diff.out; }
both readback read -o readback.kr5
"$vesk" write lin.substation.kr5 --no-backup "${lin_link[@]}" >lin.write.out 2>lin.write.err
win write lin.substation.kr5 --no-backup "${link[@]}" >win.write2.out 2>win.write2.err
cmp -s lin.write.err win.write2.err || { fail "write: other messages"; diff lin.write.err win.write2.err; }

# Journals: the rows, the CSV export and the journal files.
both events events --order asc --header
both faults-csv faults --csv
"$vesk" events -o lin.ke5 "${lin_link[@]}" >/dev/null 2>&1
win events -o win.ke5 "${link[@]}" >/dev/null 2>&1
cmp -s lin.ke5 win.ke5 || fail "events -o: other journal file bytes"
[ -s lin.events.out ] || fail "events: no rows at all"

# A port that is not there: the notice says so and how to mend it.
win clock --port COM9 >/dev/null 2>win.absent.err
status=$?
[ "$status" != 0 ] || fail "missing port: success reported"
grep -q "Порт не найден" win.absent.err || { fail "missing port: no notice"; cat win.absent.err; }

# RS-485: the MODBUS envelope, the line settings of the address and speed
# options, and a device that demands its password.
start_sim --name wine-rs485 --rs485 --address 17 --password 42 --events 8 --faults 3 ||
  { echo "FAIL: the RS-485 simulator did not start"; exit 1; }
wine_link_port 12 "$port"
lin_link=(--port "$port" --rs485 --address 17 --baud 3 --password 42)
link=(--port COM12 "${lin_link[@]:2}")
both events485 events --order asc
# A password on a pipe is not read: only a console is asked, and the
# missing password names --password.
echo 42 | win clock "${link[@]:0:7}" >/dev/null 2>win.nopassword.err
status=$?
[ "$status" != 0 ] || fail "password from a pipe: success reported"
grep -q "укажите --password" win.nopassword.err ||
  { fail "password from a pipe: --password not named"; cat win.nopassword.err; }

stop_sim
finish_checks "vesk.exe under Wine agrees with vesk"

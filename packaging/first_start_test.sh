#!/usr/bin/env bash
# The package as a user meets it: built from a configured and built build
# folder, unpacked into a scratch root and run from there with a new, empty
# home and none of the XDG variables, as a new account would. The command
# line imports, shows and prints the substation example; the window, against
# the unpacked simulator, loads the configuration and opens the module setup,
# the logic writer and the report without a message (its VESK_SELF_CHECK).
# Afterwards the user's files are in the home and nothing was written into
# the unpacked tree. Usage: first_start_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vesk-first-start.XXXXXX")
sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/deb/*.deb)
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
find "$root" | sort >"$scratch/tree-before.txt"

home="$scratch/home"
work="$scratch/work"
mkdir -p "$home" "$work"
# A new account: an empty home, no XDG variables but the session's runtime
# folder (made inside the home, so that the simulator is announced to this
# window only), and nothing of the caller's environment.
mkdir -m 700 "$home/.run"
fresh=(env -i PATH=/usr/bin:/bin HOME="$home" USER="${USER:-$(id -un)}" LANG=C.UTF-8
  XDG_RUNTIME_DIR="$home/.run" QT_QPA_PLATFORM=offscreen)

cd "$work"
"${fresh[@]}" "$bin/vesk" import "$source/data/examples/substation.xml" -o "$work/substation.kr5" \
  >import.out 2>import.err || { cat import.err; fail "vesk import"; }
"${fresh[@]}" "$bin/vesk" tree "$work/substation.kr5" >tree.out 2>tree.err ||
  { cat tree.err; fail "vesk tree"; }
grep -q '^Конфигурация' tree.out || fail "vesk tree shows no configuration"
if grep -q 'Неизвестные устройства' tree.out; then
  grep -A3 'Неизвестные устройства' tree.out
  fail "vesk tree shows unknown modules"
fi
"${fresh[@]}" "$bin/vesk" report "$work/substation.kr5" --pdf "$work/substation.pdf" \
  >report.out 2>report.err || { cat report.err; fail "vesk report --pdf"; }
[ "$(head -c 4 "$work/substation.pdf" 2>/dev/null)" = "%PDF" ] || fail "vesk report wrote no PDF"
for log in import.err tree.err report.err; do
  [ -s "$log" ] && { echo "$log:"; cat "$log"; fail "messages from vesk"; }
done

"${fresh[@]}" "$bin/vesk-sim" --name first-start --load "$work/substation.kr5" \
  >sim.out 2>sim.err &
sim_pid=$!
for _ in $(seq 100); do
  grep -q '^PORT ' sim.out 2>/dev/null && break
  sleep 0.1
done
grep -q '^PORT ' sim.out || { cat sim.err; fail "vesk-sim did not start"; exit 1; }

"${fresh[@]}" VESK_PORT=first-start VESK_SELF_CHECK="$work/check.txt" \
  timeout 240 "$bin/vesk-configurator" >window.out 2>window.err || {
  cat window.err
  fail "the window's first-start check"
}
cat "$work/check.txt" 2>/dev/null || fail "the window wrote no check report"

kill "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
sim_pid=""

# The user's places, made by the first start.
[ -f "$home/.config/vesk-configurator/config.dat" ] ||
  fail "no module setup settings in the user's settings folder"
[ -d "$home/Documents/ZELVO/Temp" ] || fail "no temp folder in the documents folder"
# The programs, and nothing else, in usr/bin; nothing written into the tree.
programs=$(ls -A "$bin" | tr '\n' ' ')
[ "$programs" = "vesk vesk-configurator vesk-sim " ] || fail "usr/bin holds: $programs"
find "$root" | sort >"$scratch/tree-after.txt"
diff "$scratch/tree-before.txt" "$scratch/tree-after.txt" || fail "files appeared in the unpacked tree"
exit $status

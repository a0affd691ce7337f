#!/usr/bin/env bash
# Times the real programs on a simulated 115200 bit/s line: `vesk read` of
# an empty device, of the substation's configuration without logic and of
# the substation and large examples (used pieces, and whole memories with
# FULL=1), and `vesk write` of the substation example with and without the
# read-back check and the backup (also onto an empty device). Prints one
# line per measurement, seconds.
#
# Lost replies: the substation read clean, with its 100th request
# unanswered, and with every 101st unanswered. The line scan: the time per
# silent address at 38400 and 9600 bit/s (100 addresses where no unit
# answers, on a line paced at that speed).
#
# On an idle machine: empty device 0.14 s, configuration without logic
# 0.60 s, substation 0.99 s (142 exchanges, 0.96 s of line), large 2.94 s
# (422 exchanges, 2.86 s of line), against 35.6 s for --full (which an
# empty device took before a length word of 0 counted as nothing in use);
# writing substation 0.90 s unchecked, 1.77 s checked, 2.64 s with backup,
# 1.77 s with the backup of an empty device.
# On a loaded one: substation clean 1.00 s, one lost reply 1.06 s,
# --drop-every 101 1.06-1.11 s; the scan 75 ms per silent address at 38400
# bit/s (18.5 s for 247 addresses) and 142 ms at 9600 (35 s).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${VESK_BUILD:-build}
sim="$build/vesk-sim"
vesk="$build/vesk"
[ -x "$sim" ] && [ -x "$vesk" ] || { echo "Build first: ./scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vesk-bench.XXXXXX")
export VESK_SIM_REGISTRY="$work/registry"
export XDG_DATA_HOME="$work/data"  # the backups of this run stay here
mkdir -p "$VESK_SIM_REGISTRY"
. scripts/simulator.sh
trap 'stop_sim; rm -rf "$work"' EXIT

# start_paced [PROJECT [OPTIONS...]]: a simulator on the paced line, its
# port in $port; without a project (or with "") the device has never been
# written.
start_paced() {
  local load=()
  [ -n "${1:-}" ] && load=(--load "$1")
  [ $# -gt 0 ] && shift
  start_sim --wire-baud 115200 "${load[@]}" "$@" || exit 1
}

# timed LABEL COMMAND...: runs it once and prints the wall time.
timed() {
  local label=$1
  shift
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/last.err" || { echo "$label: failed" >&2; cat "$work/last.err" >&2; }
  end=$(date +%s.%N)
  printf '%-44s %7.2f s\n' "$label" "$(echo "$end - $start" | bc)"
}

for example in substation large; do
  "$vesk" import "data/examples/$example.xml" -o "$work/$example.kr5" 2>/dev/null ||
    { echo "import of $example failed" >&2; exit 1; }
done
# The substation's configuration without its logic (logic length word 0).
sed '/<Logic>/,/<\/Logic>/d' data/examples/substation.xml >"$work/no-logic.xml"
"$vesk" import "$work/no-logic.xml" -o "$work/no-logic.kr5" 2>/dev/null ||
  { echo "import of the design without logic failed" >&2; exit 1; }

# Images whose length word is 0 take their first piece only.
start_paced
for run in 1 2 3; do
  timed "read empty device (used pieces), run $run" "$vesk" read -o "$work/back.kr5" --port "$port"
done
start_paced "$work/no-logic.kr5"
for run in 1 2 3; do
  timed "read configuration without logic, run $run" "$vesk" read -o "$work/back.kr5" --port "$port"
done

for example in substation large; do
  start_paced "$work/$example.kr5"
  for run in 1 2 3; do
    timed "read $example (used pieces), run $run" "$vesk" read -o "$work/back.kr5" --port "$port"
  done
  if [ "${FULL:-0}" = 1 ]; then
    timed "read $example --full" "$vesk" read --full -o "$work/back.kr5" --port "$port"
  fi
done

# The backup before a write to an empty device is its first pieces too.
start_paced
timed "write substation to an empty device, with backup" "$vesk" write "$work/substation.kr5" --port "$port"

start_paced "$work/substation.kr5"
for run in 1 2; do
  timed "write substation, checked, no backup, run $run" "$vesk" write "$work/substation.kr5" --no-backup --port "$port"
  timed "write substation, unchecked, no backup, run $run" env VESK_WRITE_NO_VERIFY=1 "$vesk" write "$work/substation.kr5" --no-backup --port "$port"
  timed "write substation, checked, with backup, run $run" "$vesk" write "$work/substation.kr5" --port "$port"
done

start_paced "$work/substation.kr5"
timed "read substation, clean" "$vesk" read -o "$work/back.kr5" --port "$port"
start_paced "$work/substation.kr5" --drop-every 100
timed "read substation, one lost reply" "$vesk" read -o "$work/back.kr5" --port "$port"
start_paced "$work/substation.kr5" --drop-every 101
for run in 1 2 3; do
  timed "read substation, --drop-every 101, run $run" "$vesk" read -o "$work/back.kr5" --port "$port"
done

for speed in 38400 9600; do
  start_sim --unit 247:4800 --wire-baud "$speed" || exit 1
  start=$(date +%s.%N)
  "$vesk" scan --port "$port" --speeds "$speed" --addresses 1-100 >/dev/null 2>&1
  end=$(date +%s.%N)
  printf '%-44s %7.1f ms\n' "scan at $speed bit/s, per silent address" \
    "$(echo "($end - $start) * 1000 / 100" | bc -l)"
done

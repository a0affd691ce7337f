# Sourced by the benchmark and test scripts that drive vesk-sim: one
# simulator at a time. Needs $sim (the vesk-sim program) and $work (a
# scratch folder for its output); start_sim leaves its port in $port.
sim_pid=

stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  fi
  sim_pid=
}

# start_sim [OPTIONS...]: stops the running one, starts a simulator with
# OPTIONS and waits for its "PORT <path>" line. Returns 1, with the
# simulator's messages on standard error, when no port comes.
start_sim() {
  stop_sim
  "$sim" "$@" >"$work/sim.out" 2>"$work/sim.err" &
  sim_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^PORT //p' "$work/sim.out" | head -n 1)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  cat "$work/sim.err" >&2
  return 1
}

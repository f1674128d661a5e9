#!/usr/bin/env bash
# What a remote client polling a measurement as fast as it can costs the acquisition: the real
# program without a window, on the simulator library, each figure beside the same run's figure
# with a client that is connected but quiet.
#
#   bench/remote_load.sh [--exe PATH] [--sim-lib PATH] [--runs N] [--seconds S] [--window]
#
# --window runs the program with its window in an X server of its own (xvfb-run), so that the
# figures include the drawing.
#
# point  time per point of a slow sweep at 500ns/div, both channels, the instrument answering at
#        once (KAMRE_SIM_ROUND_TRIP_US=0), from the protocol trace's time stamps
# cpu    the program's share of one core at 20ns/div (the start time base), both channels, the
#        instrument answering after 1 ms; the client's own time is not counted
# Each is run --runs times (3) quiet and polling, alternately; the medians are printed with the
# change. Needs python3; with --window also xvfb-run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$here/../build-release/kamre
simlib=$here/../build-release/libkamre_simusb.so
runs=3
seconds=20
window=0
while [ $# -gt 0 ]; do
  case $1 in
    --exe) exe=$2; shift 2 ;;
    --sim-lib) simlib=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --window) window=1; shift ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "remote_load: unknown argument $1" >&2; exit 2 ;;
  esac
done
exe=$(realpath "$exe")
simlib=$(realpath "$simlib")
[ -x "$exe" ] || { echo "remote_load: no program at $exe" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$here/figures.sh"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The client: sets the time base, then for S seconds either polls :MEAS:FREQ? CHAN1 back to
# back or stays connected and quiet; prints how many answers it read.
client() {
  python3 - "$@" <<'PY'
import socket, sys, time
port, timebase, poll, seconds = int(sys.argv[1]), sys.argv[2], sys.argv[3] == "poll", float(sys.argv[4])
deadline = time.monotonic() + 20
while True:
    try:
        s = socket.create_connection(("127.0.0.1", port)); break
    except OSError:
        if time.monotonic() > deadline: raise
        time.sleep(0.1)
f = s.makefile("rwb", buffering=0)
def ask(line):
    s.sendall(line.encode() + b"\n")
    return f.readline()
ask(f":TIM:SCAL {timebase};:TIM:SCAL?")
end = time.monotonic() + seconds
n = 0
while time.monotonic() < end:
    if poll:
        ask(":MEAS:FREQ? CHAN1"); n += 1
    else:
        time.sleep(0.1)
print(n)
PY
}

# run_once DIR ROUND_TRIP_US TIMEBASE poll|quiet: the program for --seconds with the client;
# leaves the protocol trace in DIR/trace.txt and the CPU share (percent) in DIR/cpu.
run_once() {
  local dir=$1 rt=$2 tb=$3 mode=$4 port pid hz a b
  mkdir -p "$dir/appdata" "$dir/run"
  chmod 700 "$dir/run"
  port=$(free_port)
  local how=(--headless) wrap=()
  [ "$window" = 1 ] && how=() && wrap=(xvfb-run -a -s "-screen 0 1280x1024x24")
  env -u DISPLAY -u WAYLAND_DISPLAY APPDATA=$dir/appdata XDG_CONFIG_HOME=$dir/appdata \
    XDG_DATA_HOME=$dir/appdata XDG_RUNTIME_DIR=$dir/run KAMRE_SIM_FLASH=none \
    KAMRE_SIM_ROUND_TRIP_US=$rt "${wrap[@]}" "$exe" "${how[@]}" --usb-library "$simlib" \
    --trace-protocol "$dir/trace.txt" --remote "127.0.0.1:$port" >"$dir/out.log" 2>&1 &
  local started=$!
  # The program's own process (xvfb-run starts it as a child of its shell).
  pid=$started
  for _ in $(seq 1 50); do
    p=$(pgrep -n -f -- "^$exe .*--remote 127.0.0.1:$port" || true)
    [ -n "$p" ] && pid=$p && break
    sleep 0.1
  done
  client "$port" "$tb" "$mode" "$seconds" >"$dir/answers" &
  local cl=$!
  # The figures count from 3 s on: the start-up and the new time base's set-up are over.
  sleep 3
  hz=$(getconf CLK_TCK)
  a=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  local t0 t1
  t0=$(date +%s%N)
  wait "$cl"
  b=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  t1=$(date +%s%N)
  awk -v a="$a" -v b="$b" -v hz="$hz" -v ns=$((t1 - t0)) \
    'BEGIN { printf "%.2f\n", (b - a) / hz / (ns / 1e9) * 100 }' >"$dir/cpu"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
}


for mode in quiet poll; do : >"$work/point-$mode"; : >"$work/cpu-$mode"; done
for r in $(seq 1 "$runs"); do
  for mode in quiet poll; do
    run_once "$work/p$r$mode" 0 500ns "$mode"
    v=$(sweep_point_us "$work/p$r$mode/trace.txt")
    echo "$v" >>"$work/point-$mode"
    echo "point run $r $mode: $v us per point, $(cat "$work/p$r$mode/answers") answers"
    run_once "$work/c$r$mode" 1000 20ns "$mode"
    echo "$(cat "$work/c$r$mode/cpu")" >>"$work/cpu-$mode"
    echo "cpu run $r $mode: $(cat "$work/c$r$mode/cpu") % of a core, $(cat "$work/c$r$mode/answers") answers"
  done
done
pq=$(median <"$work/point-quiet"); pp=$(median <"$work/point-poll")
cq=$(median <"$work/cpu-quiet"); cp=$(median <"$work/cpu-poll")
echo
echo "slow sweep, per point: quiet client $pq us, polling client $pp us" \
  "($(awk -v a="$pq" -v b="$pp" 'BEGIN { printf "%+.1f %%", (b - a) / a * 100 }'))"
echo "fast time base, CPU:   quiet client $cq %, polling client $cp %" \
  "($(awk -v a="$cq" -v b="$cp" 'BEGIN { printf "%+.2f", b - a }') percentage points)"

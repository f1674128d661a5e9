#!/usr/bin/env bash
# Measures the real program under Xvfb on the simulated instrument: the time per point of a
# slow sweep (from the protocol trace's time stamps), the CPU it uses on a fast time base, the
# time from launch to the first trace, and its resident memory after 1 and 10 minutes.
#
#   bench/measure_real.sh [--exe PATH] [--sim-lib PATH] [--minutes N] [--runs N] MEASURE...
#
# MEASURE: point   per point of a sweep at 500ns/div, both channels, the instrument answering
#                  at once (the simulator library with KAMRE_SIM_ROUND_TRIP_US=0), so that
#                  the figure is the program's own time, the protocol trace's included
#          cpu     share of one core over 30 s at the start time base (20ns/div), both channels
#          first   launch to the first complete block read (the first trace is drawn in the
#                  same timer tick)
#          memory  resident memory after 1 and N minutes (10) on a slow and a fast time base,
#                  through --simulate and through the vendor library interface (the simulator
#                  library), the four runs side by side
#          all     all of them
# point, cpu and first are repeated --runs times (3) and print each run and the median.
# Needs xvfb-run, xdotool, and for point and memory the accessibility bus (at-spi2-core,
# python3-gi), used once to find the time base list on the window.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$here/../build-release/kamre
simlib=$here/../build-release/libkamre_simusb.so
minutes=10
runs=3
measures=()
while [ $# -gt 0 ]; do
  case $1 in
    --exe) exe=$2; shift 2 ;;
    --sim-lib) simlib=$2; shift 2 ;;
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) measures+=("$1"); shift ;;
  esac
done
exe=$(realpath "$exe")
simlib=$(realpath "$simlib")
[ -x "$exe" ] || { echo "measure: no program at $exe" >&2; exit 2; }

# One folder for this call; the runs in their own X servers share it.
if [ -n "${KAMRE_MEASURE_WORK:-}" ]; then
  work=$KAMRE_MEASURE_WORK
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export KAMRE_MEASURE_WORK=$work
fi
title="Orlix - KAMRE"

. "$here/figures.sh"

# ---- inside one X server (the script calls itself through xvfb-run) ----

# start_program DIR sim|lib ROUND_TRIP_US: the program with a fresh user folder and a protocol
# trace in DIR/trace.txt; sets $pid.
start_program() {
  local dir=$1 how=$2 rt=$3
  mkdir -p "$dir/appdata" "$dir/data" "$dir/config" "$dir/run"
  chmod 700 "$dir/run"
  local args=(--trace-protocol "$dir/trace.txt")
  if [ "$how" = sim ]; then args+=(--simulate); else args+=(--usb-library "$simlib"); fi
  APPDATA=$dir/appdata XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config \
    XDG_RUNTIME_DIR=$dir/run KAMRE_SIM_FLASH=none KAMRE_SIM_ROUND_TRIP_US=$rt \
    "$exe" "${args[@]}" >"$dir/out.log" 2>&1 &
  pid=$!
}

stop_program() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Sets $win to the main window once it is visible.
wait_window() {
  win=""
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  echo "measure: no main window" >&2
  return 1
}

# Waits until the trace has a line matching the awk condition; at most $2 tenths of a second.
wait_trace() {
  local cond=$1 n=$2 file=$3
  for _ in $(seq 1 "$n"); do
    [ -f "$file" ] && awk "$cond { found = 1; exit } END { exit !found }" "$file" && return 0
    sleep 0.1
  done
  return 1
}

# Opens the time base list at its place (from $work/timebase, window coordinates), moves four
# entries up from "20ns/div" to "500ns/div" and takes it; then waits for the point requests.
slow_timebase() {
  local dir=$1 x y w h
  read -r x y w h <"$work/timebase"
  wait_window
  sleep 1
  xdotool mousemove --window "$win" $((x + w / 2)) $((y + h / 2)) click 1
  sleep 0.5
  xdotool key Up Up Up Up Return
  # Command 26 (0x1A): a point request.
  wait_trace '$3 == "write" && $(NF - 6) == "1A"' 300 "$dir/trace.txt" ||
    { echo "measure: no point-by-point sweep began" >&2; return 1; }
}

inner_locate() {
  local dir=$work/locate launcher registry p all
  /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >/dev/null 2>&1 &
  launcher=$!
  sleep 1
  /usr/libexec/at-spi2-registryd >/dev/null 2>&1 &
  registry=$!
  sleep 0.5
  mkdir -p "$dir"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
  start_program "$dir" sim 1000
  local status=0
  /usr/bin/python3 "$here/locate_control.py" --pid "$pid" --name "20ns/div" \
    >"$work/timebase" || status=1
  stop_program
  all=$(ps -o pid= --ppid "$launcher" 2>/dev/null || true)
  for p in $registry $all $launcher; do kill -TERM "$p" 2>/dev/null || true; done
  for p in $registry $launcher; do wait "$p" 2>/dev/null || true; done
  return $status
}

inner_point() {
  local dir=$work/point$1
  start_program "$dir" lib 0
  slow_timebase "$dir"
  sleep 8
  stop_program
  sweep_point_us "$dir/trace.txt"
}

inner_cpu() {
  local dir=$work/cpu$1 a b hz
  start_program "$dir" sim 1000
  wait_window
  sleep 5
  hz=$(getconf CLK_TCK)
  a=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 30
  b=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  stop_program
  awk -v a="$a" -v b="$b" -v hz="$hz" 'BEGIN { printf "%.2f\n", (b - a) / hz / 30 * 100 }'
}

inner_first() {
  local dir=$work/first$1 t0 t1
  t0=$(date +%s%N)
  start_program "$dir" sim 1000
  for _ in $(seq 1 1000); do
    grep -q -m 1 ' ms read .*want=1300 -> 0 got=1300' "$dir/trace.txt" 2>/dev/null && break
    sleep 0.01
  done
  t1=$(date +%s%N)
  stop_program
  echo $(( (t1 - t0) / 1000000 ))
}

rss_kb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$1/status"; }

inner_memory() {
  local how=$1 speed=$2 dir=$work/mem-$1-$2 m
  start_program "$dir" "$how" 1000
  if [ "$speed" = slow ]; then slow_timebase "$dir"; else wait_window; fi
  local t0=$SECONDS series=""
  for m in $(seq 1 "$minutes"); do
    while [ $((SECONDS - t0)) -lt $((m * 60)) ]; do sleep 1; done
    series="$series $(rss_kb "$pid")"
  done
  stop_program
  echo "$series"
}

if [ -n "${KAMRE_MEASURE_INNER:-}" ]; then
  "inner_$KAMRE_MEASURE_INNER" "${measures[@]}"
  exit $?
fi
[ ${#measures[@]} -gt 0 ] || { sed -n '2,21p' "$0" >&2; exit 2; }

# ---- outside: one X server per run ----
xrun() { # NAME ARGS...: runs inner_NAME in a server of its own, printing what it prints
  local name=$1
  shift
  KAMRE_MEASURE_INNER=$name xvfb-run -a -s "-screen 0 1366x768x24" "$0" --exe "$exe" \
    --sim-lib "$simlib" --minutes "$minutes" "$@"
}

locate() {
  [ -s "$work/timebase" ] && return 0
  KAMRE_MEASURE_INNER=locate xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- \
    "$0" --exe "$exe" --sim-lib "$simlib" ||
    { echo "measure: the time base list was not found" >&2; exit 1; }
}

echo "# $(date -u '+%Y-%m-%d %H:%M') $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $exe"
repeat() { # NAME UNIT
  local name=$1 unit=$2 i v all=""
  for i in $(seq 1 "$runs"); do
    v=$(xrun "$name" "$i")
    all="$all $v"
  done
  echo "$name:$all $unit; median $(echo "$all" | tr ' ' '\n' | grep . | median) $unit;" \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
}

for m in "${measures[@]}"; do
  case $m in
    all) set -- point cpu first memory ;;
    *) set -- "$m" ;;
  esac
  for what in "$@"; do
    case $what in
      point) locate; repeat point "us/point" ;;
      cpu) repeat cpu "% of a core" ;;
      first) repeat first "ms" ;;
      memory)
        locate
        for how in sim lib; do
          for speed in slow fast; do
            xrun memory "$how" "$speed" >"$work/memory-$how-$speed.txt" &
          done
        done
        wait
        for how in sim lib; do
          for speed in slow fast; do
            echo "memory $how $speed (VmRSS kB after each minute):$(cat "$work/memory-$how-$speed.txt")"
          done
        done
        ;;
      *) echo "measure: unknown measure $what" >&2; exit 2 ;;
    esac
  done
done

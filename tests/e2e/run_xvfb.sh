#!/usr/bin/env bash
# End to end: the real program on the simulated instrument in a real X server. Waits until both
# traces are drawn, grabs the window, checks that CH1- and CH2-coloured pixels lie inside the
# graticule, then leaves through Ctrl+X and expects exit status 0 and the automatic set-up file
# written under APPDATA. Then edits settings into that file, starts again with a protocol trace,
# checks that the instrument was set up with them, ends the program with SIGTERM and expects
# status 0 and the file written again with the same settings.
set -euo pipefail
exe=${1:?usage: run_xvfb.sh path/to/kamre}

# shellcheck source=xserver.sh
. "$(dirname "$0")/xserver.sh"
if [ -z "${KAMRE_E2E_INNER:-}" ]; then
  export KAMRE_E2E_INNER=1
  in_xvfb "$0" "$@"
  exit $?
fi
need_display

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/appdata"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$APPDATA" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
IM=/usr/bin/convert-im6.q16
[ -x "$IM" ] || IM=convert

setup="$APPDATA/orlix/ConfigsQM7TA.TXT"
# shellcheck source=main_window.sh
. "$(dirname "$0")/main_window.sh"
pid=""

fail() {
  echo "e2e: $*" >&2
  cat "$work/out.log" >&2 || true
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  exit 1
}

# Starts the program with the given arguments and waits for its main window (in $win).
start() {
  "$exe" --simulate "$@" >"$work/out.log" 2>&1 &
  pid=$!
  wait_main_window
}

# Waits until the program has ended (at most 10 s) and expects exit status 0.
ended() {
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then fail "$1 did not end the program"; fi
  set +e
  wait "$pid"
  local status=$?
  set -e
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
  pid=""
}

# The set-up file holds the line: key, TAB, value, CR LF.
has_line() {
  grep -qaF "$(printf '%s\t%s\r' "$1" "$2")" "$setup"
}

start

# Grid colour (92, 92, 92) marks the graticule's border; CH1 is (255, 255, 0), CH2 (128, 220, 255).
check() {
  import -window "$win" "$work/shot.png" 2>/dev/null || return 1
  "$IM" "$work/shot.png" -depth 8 txt:- | awk '
    NR > 1 {
      split($1, xy, "[,:]"); x = xy[1] + 0; y = xy[2] + 0;
      if ($3 == "#5C5C5C") { row[y]++; col[x]++ }
      else if ($3 == "#FFFF00") { n1++; c1x[n1] = x; c1y[n1] = y }
      else if ($3 == "#80DCFF") { n2++; c2x[n2] = x; c2y[n2] = y }
    }
    END {
      # The border: the only rows and columns with a whole graticule width of grid pixels.
      gy0 = -1; for (y in row) if (row[y] >= 600) { if (gy0 < 0 || y + 0 < gy0) gy0 = y + 0; if (y + 0 > gy1) gy1 = y + 0 }
      gx0 = -1; for (x in col) if (col[x] >= 480) { if (gx0 < 0 || x + 0 < gx0) gx0 = x + 0; if (x + 0 > gx1) gx1 = x + 0 }
      if (gx0 < 0 || gy0 < 0 || gx1 - gx0 != 640 || gy1 - gy0 != 512) {
        printf "graticule not found (%d,%d-%d,%d)\n", gx0, gy0, gx1, gy1; exit 1
      }
      in1 = 0; for (i = 1; i <= n1; i++) if (c1x[i] > gx0 && c1x[i] < gx1 && c1y[i] > gy0 && c1y[i] < gy1) in1++
      in2 = 0; for (i = 1; i <= n2; i++) if (c2x[i] > gx0 && c2x[i] < gx1 && c2y[i] > gy0 && c2y[i] < gy1) in2++
      printf "graticule %d,%d-%d,%d; CH1 pixels inside %d; CH2 pixels inside %d\n", gx0, gy0, gx1, gy1, in1, in2
      exit (in1 >= 300 && in2 >= 300) ? 0 : 1
    }' >"$work/check.txt"
}

ok=""
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended while running"
  if check; then ok=1; break; fi
  sleep 0.5
done
cat "$work/check.txt" 2>/dev/null || true
[ -n "$ok" ] || fail "traces not drawn inside the graticule"

# There is no window manager: give the window the keyboard focus, then type Ctrl+X through
# the X server's test extension, as a user would.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win" 2>/dev/null || true
sleep 0.3
# The start-up created the automatic set-up file; the exit must write it anew.
[ -f "$setup" ] || fail "the start-up did not create $setup"
rm -f "$setup"
xdotool key --clearmodifiers ctrl+x
ended "Ctrl+X"
[ -f "$setup" ] || fail "Ctrl+X did not write $setup"
has_line seltimediv " 11 " || fail "the set-up file lacks the start time base"
echo "e2e: Ctrl+X wrote $(wc -l <"$setup") lines to the automatic set-up file"

# The settings of a user's session: 5ns/div (time step 79 ps), CH1 at 10mV (gain setting 1),
# trigger from TRIG2, CH1 delayed by 1000 ps, the first measurement "Frequency" shown. A line
# the program does not know shows whether the next exit wrote the file anew.
sed -i -e 's/^seltimediv\t.*\r$/seltimediv\t 13 \r/' \
  -e 's/^ch1vdiv\t.*\r$/ch1vdiv\t 6 \r/' \
  -e 's/^trigsource\t.*\r$/trigsource\t 1 \r/' \
  -e 's/^horpos\t.*\r$/horpos\t1000\r/' \
  -e 's/^displaymeas\t.*\r$/displaymeas\t 1 \r/' \
  -e 's/^cmbmeas(0)\t.*\r$/cmbmeas(0)\t 9 \r/' "$setup"
printf 'e2e-marker\tx\r\n' >>"$setup"
has_line seltimediv " 13 " || fail "editing the set-up file failed"

# Second start: the instrument gets the restored set-up. Packets are "04 <command> <slots 1-5>
# <checksum>": command 9 with gains 1, 2; command 8 with slot 3 = 21 (TRIG2, positive edge);
# command 30 with the CH1 delay 1000 = 00 00 03 E8; command 31 with the step 79 = 00 00 00 4F.
# Command 32 (a block started) comes only after the start-up: a request to end before that
# would stop the start-up and leave the file as it is.
trace="$work/trace.log"
start --trace-protocol "$trace"
want=('| 04 09 01 02 ' '| 04 08 [0-9A-F]{2} [0-9A-F]{2} 15 ' '| 04 1E 00 00 03 E8 '
  '| 04 1F 00 00 00 4F ' '| 04 20 ')
missing=""
for _ in $(seq 1 50); do
  missing=""
  for w in "${want[@]}"; do
    grep -qE "write .*\\$w" "$trace" 2>/dev/null || missing="$missing [$w]"
  done
  [ -z "$missing" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the second run ended early"
  sleep 0.2
done
[ -z "$missing" ] || fail "restored set-up not sent: missing$missing"
echo "e2e: the second start sent the restored gain, trigger, delay and time step"

kill -TERM "$pid"
ended "SIGTERM"
grep -qa e2e-marker "$setup" && fail "SIGTERM did not write $setup"
for kv in "seltimediv| 13 " "ch1vdiv| 6 " "trigsource| 1 " "horpos|1000" "displaymeas| 1 " \
  "cmbmeas(0)| 9 "; do
  has_line "${kv%%|*}" "${kv#*|}" || fail "after SIGTERM the set-up file lacks ${kv%%|*}"
done
echo "e2e: passed"

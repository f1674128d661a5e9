#!/usr/bin/env bash
# Takes the user guide's screenshots (docs/images/*.png) of the real program on the simulated
# instrument, in a private X server: each picture starts the program with a set-up of its own
# under a temporary APPDATA, opens what it shows through the keyboard or the mouse and grabs
# the window. Needs xvfb-run, xdotool and ImageMagick; run it after a build, from anywhere:
#   docs/make-screenshots.sh [path/to/kamre]      (default: build/kamre)
set -euo pipefail
docs=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "${1:-$docs/../build/kamre}")
[ -x "$exe" ] || { echo "make-screenshots: no program at $exe (build it first)" >&2; exit 1; }

if [ -z "${KAMRE_SHOTS_INNER:-}" ]; then
  export KAMRE_SHOTS_INNER=1
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$exe"
fi

work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# The same look on every machine.
export QT_STYLE_OVERRIDE=Fusion QT_SCALE_FACTOR=1
out="$docs/images"
# shellcheck source=../tests/e2e/main_window.sh
. "$docs/../tests/e2e/main_window.sh"
mkdir -p "$out"

fail() {
  echo "make-screenshots: $*" >&2
  cat "$work/out.log" >&2 || true
  exit 1
}

# start KEY VALUE ...: a fresh APPDATA whose automatic set-up file holds these settings (the
# others keep their start values), then the program, until its window shows both traces.
start() {
  export APPDATA="$work/appdata-$RANDOM"
  mkdir -p "$APPDATA/orlix"
  : >"$APPDATA/orlix/ConfigsQM7TA.TXT"
  while [ $# -ge 2 ]; do
    printf '%s\t%s\r\n' "$1" "$2" >>"$APPDATA/orlix/ConfigsQM7TA.TXT"
    shift 2
  done
  # The program's own options (averaging, ...) go into the per-user settings file beside it.
  if [ -n "${user_ini:-}" ]; then printf '%s\n' "$user_ini" >"$APPDATA/orlix/kamre.ini"; fi
  # shellcheck disable=SC2086 # the extra arguments are words
  "$exe" --simulate ${extra_args:-} >"$work/out.log" 2>&1 &
  pid=$!
  wait_main_window
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win" || true
  sleep 4 # a few sweeps: the measurements and the persistence settle
}

# scpi LINE ...: sends each line to the remote control of the program started with
# extra_args="--remote=127.0.0.1:$port", then waits for *OPC? to answer, so that all have run.
scpi() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  for line in "$@"; do printf '%s\n' "$line" >&3; done
  printf '*OPC?\n' >&3
  read -r -t 10 _ <&3 || fail "no answer from the remote control"
  exec 3>&-
  sleep 2 # a few sweeps with the new settings
}

# Ends the program the way File > Exit does.
stop() {
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+x
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Menu bar entry n (1 = File, 2 = View, 3 = Calibration, 4 = Options, 5 = Help, 6 = About), through Alt
# and the arrow keys as a keyboard user reaches it; Return opens it.
menu() {
  xdotool key --clearmodifiers alt
  sleep 0.3
  for _ in $(seq 2 "$1"); do xdotool key Right; done
  xdotool key Return
  sleep 0.8
}

# The main window as it stands, popup menus included (there is no window manager: the window
# sits at the top left of the screen).
grab_main() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
  import -window root -crop "${geometry}+0+0" +repage "$out/$1"
  echo "make-screenshots: $1"
}

# A window named by its title, alone.
grab_window() {
  local id=""
  for _ in $(seq 1 25); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || fail "no window named $1"
  sleep 0.5
  import -window "$id" "$out/$2"
  echo "make-screenshots: $2"
  dialog=$id
}

# Clicks at x, y inside window $1.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.5
}

# 1. The front panel: both signals at 100 ns/div, CH2 at 0.1 V/div lower on the screen.
start seltimediv " 9 " ch2vdiv " 3 " ch2text.top " 300 "
grab_main main.png
stop

# 2. Both signals at 100 ns/div, CH2 at 0.1 V/div lower on the screen, three measurements shown
# with the first (Frequency) annotated.
start seltimediv " 9 " ch2vdiv " 3 " ch2text.top " 300 " displaymeas " 1 " \
  "cmbmeas(0)" " 9 " "cmbmeas(1)" " 3 " "cmbmeas(2)" " 11 " chkmeasanno " 0 "
grab_main measurements.png
stop

# 2b. The statistics window (Ctrl+T) of Vpp and Frequency on both channels at 100 ns/div, after a
# few seconds of sweeps.
start seltimediv " 9 " displaymeas " 1 " "cmbmeas(0)" " 3 " "cmbmeas(1)" " 9 "
xdotool key --clearmodifiers ctrl+t
sleep 3
grab_window "KAMRE  Statistics" statistics.png
stop

# 3. Time cursors on CH1 at 100 ns/div.
start seltimediv " 9 " TabStrip3 " 2 " intcr1hpos " 96 " intcr2hpos " 288 "
grab_main cursors.png
stop

# 4. Voltage cursors on CH1, persistence on.
start TabStrip3 " 1 " intcr1vpos " 176 " intcr2vpos " 336 " persist " 1 "
grab_main cursors-voltage.png
stop

# 4a. Averaging over 64 sweeps at 100 ns/div, the count reached below the graticule.
user_ini=$'[average]\non=true\ncount=64\nmode=running'
start seltimediv " 9 " ch2vdiv " 3 " ch2text.top " 300 "
sleep 4 # the average fills
grab_main averaging.png
stop
user_ini=""

# 5. The Calibration menu, the settings dialog's pages and About (on the start set-up: 20 ns/div,
# both channels at 0.2 V/div).
start snapshotpath /home/user/Pictures/
menu 3
grab_main calibration-menu.png
xdotool key Escape Escape
sleep 0.3
menu 4
xdotool key Return # Options > Settings
grab_window "KAMRE  Settings" settings-snapshot.png
settings=$dialog
# The page tabs sit at the top of the dialog: Snapshot, Display, Colors.
tabs_y=23
width=$(xdotool getwindowgeometry "$settings" | awk '/Geometry/ { split($2, g, "x"); print g[1] }')
click "$settings" $((width / 2)) $tabs_y
import -window "$settings" "$out/settings-display.png"
echo "make-screenshots: settings-display.png"
click "$settings" $((width * 5 / 6)) $tabs_y
import -window "$settings" "$out/settings-colors.png"
echo "make-screenshots: settings-colors.png"
xdotool windowfocus "$settings" 2>/dev/null || true
xdotool key Escape
sleep 0.5
xdotool windowfocus "$win" 2>/dev/null || true
menu 6
grab_window "About KAMRE" about.png
xdotool key Return
sleep 0.3
stop

# 6. View > Spectrum of CH1 at 100 ns/div (Hann), the cursor on the third harmonic's place.
start seltimediv " 9 "
menu 2
xdotool key Return # View > Spectrum
grab_window "^Spectrum$" spectrum.png
spectrum=$dialog
geometry=$(xdotool getwindowgeometry "$spectrum" | awk '/Geometry/ { print $2 }')
width=${geometry%x*}
height=${geometry#*x}
# The plot fills the window inside the layout's margins (about 11 pixels); its axis runs from
# 0 Hz, 64 pixels in, to 320 MHz, 24 pixels before its right edge: 30 MHz lies 3/32 of the way.
xdotool mousemove --window "$spectrum" $((75 + (width - 110) * 3 / 32)) $((height / 2))
sleep 1.5
import -window "$spectrum" "$out/spectrum.png"
echo "make-screenshots: spectrum.png"
stop

# 7. A reference beside the live trace: CH1 saved to REF1 at 100 ns/div, then shown at 50 ns/div
# (REF1 stretched so that each moment keeps its place) with the live CH1 inverted.
port=$((20000 + RANDOM % 20000))
extra_args="--remote=127.0.0.1:$port"
start seltimediv " 9 "
scpi ":CHAN2:DISP OFF" ":REF1:SAVE CHAN1" ":TIM:SCAL 50ns" ":CHAN1:INV ON"
grab_main reference.png
stop

# 8. The math trace: CH1 - CH2 at 0.5 V/div, measured in the results panel's third column.
start seltimediv " 9 " displaymeas " 1 " "cmbmeas(0)" " 3 " "cmbmeas(1)" " 1 "
scpi ":MATH:OPER SUBT" ":MATH:SCAL 0.5" ":MATH:DISP ON"
grab_main math.png
stop
extra_args=""

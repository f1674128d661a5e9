#!/usr/bin/env bash
# End to end: the real program on the simulated instrument in a real X server. Waits until both
# traces are drawn, grabs the window, checks that CH1- and CH2-coloured pixels lie inside the
# graticule, then leaves through Ctrl+X and expects exit status 0.
set -euo pipefail
exe=${1:?usage: run_xvfb.sh path/to/kamre}

if [ -z "${KAMRE_E2E_INNER:-}" ]; then
  export KAMRE_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export APPDATA="$work/appdata"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$APPDATA" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
IM=/usr/bin/convert-im6.q16
[ -x "$IM" ] || IM=convert

"$exe" --simulate >"$work/out.log" 2>&1 &
pid=$!

fail() {
  echo "e2e: $*" >&2
  cat "$work/out.log" >&2 || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --name "Orlix - KAMRE" 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.2
done
[ -n "$win" ] || fail "no main window"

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
xdotool key --clearmodifiers ctrl+x
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if kill -0 "$pid" 2>/dev/null; then fail "Ctrl+X did not end the program"; fi
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "exit status $status"
echo "e2e: passed"

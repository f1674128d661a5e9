#!/usr/bin/env bash
# End to end: the real program on the simulated instrument in a real X server, read through the
# accessibility bus (AT-SPI) as a screen reader reads it. Starts a private D-Bus session and the
# accessibility bus, runs atspi_check.py against the program, then ends every process it started.
set -euo pipefail
exe=${1:?usage: run_atspi.sh path/to/kamre}
here=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3

# shellcheck source=xserver.sh
. "$here/xserver.sh"
if [ -z "${KAMRE_ATSPI_INNER:-}" ]; then
  export KAMRE_ATSPI_INNER=1
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
  in_xvfb dbus-run-session -- "$0" "$@"
  exit $?
fi
need_display

work=$(mktemp -d)
export APPDATA="$work/appdata"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export XDG_CACHE_HOME="$work/cache"
mkdir -p "$APPDATA" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

pid=""
checker=""
launcher=""
registry=""

alive() {
  local state
  state=$(sed -n 's/^.*) \([A-Za-z]\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Every process below the given ones, children of children included.
descendants() {
  local p c
  for p in "$@"; do
    for c in $(ps -o pid= --ppid "$p" 2>/dev/null); do
      echo "$c"
      descendants "$c"
    done
  done
}

stop() {
  local p=$1 _
  alive "$p" || return 0
  kill -TERM "$p" 2>/dev/null || true
  for _ in $(seq 1 25); do
    alive "$p" || return 0
    sleep 0.2
  done
  echo "atspi: pid $p did not end on SIGTERM; killing it" >&2
  kill -KILL "$p" 2>/dev/null || true
}

a11y_bus=""
# The pid that owns a name on the accessibility bus, if any.
owner_pid() {
  [ -n "$a11y_bus" ] || return 0
  dbus-send --bus="$a11y_bus" --print-reply=literal --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
    awk '{ print $2 }'
}

cleanup() {
  local status=$? all p left=""
  set +e
  # Gather first: once the launcher is gone its bus daemon is no longer below it.
  all="$(descendants $checker $launcher $registry $pid) $(owner_pid org.a11y.atspi.Registry)"
  all="$all $(owner_pid org.freedesktop.DBus)"
  for p in $checker $pid; do stop "$p"; done
  # The registry and the bus daemon before the launcher, so that the launcher reaps its daemon.
  for p in $registry $(owner_pid org.freedesktop.DBus) $launcher $all; do stop "$p"; done
  for p in $all; do alive "$p" && left="$left $p"; done
  [ -n "$left" ] && echo "atspi: still running after clean-up:$left" >&2
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "atspi: $*" >&2
  [ -f "$work/out.log" ] && cat "$work/out.log" >&2
  exit 1
}

# poll N COMMAND...: run COMMAND every 0.1 s until it succeeds, at most N times.
poll() {
  local n=$1 _
  shift
  for _ in $(seq 1 "$n"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

has_owner() { # BUS NAME
  dbus-send "$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q "boolean true"
}

# The accessibility bus. Wait until its launcher owns its name on the session bus: asking for the
# address any earlier would have the session bus start a second launcher of its own.
/usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >"$work/launcher.log" 2>&1 &
launcher=$!
poll 100 has_owner --session org.a11y.Bus ||
  { cat "$work/launcher.log" >&2; fail "the accessibility bus did not start"; }
a11y_bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress | tr -d '[:space:]')
[ -n "$a11y_bus" ] || fail "the accessibility bus has no address"

# The registry, started here (not on demand by the bus) so that it is this shell's own child.
/usr/libexec/at-spi2-registryd >"$work/registryd.log" 2>&1 &
registry=$!
poll 100 has_owner --bus="$a11y_bus" org.a11y.atspi.Registry ||
  { cat "$work/registryd.log" >&2; fail "the accessibility registry did not start"; }

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$exe" --simulate >"$work/out.log" 2>&1 &
pid=$!

# In the background and waited for, so that a signal to this shell is handled at once.
# KAMRE_ATSPI_DRIVER runs another script against the program in the same setting (the soak run
# in bench/ does), for KAMRE_ATSPI_BUDGET seconds.
driver=${KAMRE_ATSPI_DRIVER:-$here/atspi_check.py}
budget=${KAMRE_ATSPI_BUDGET:-85}
timeout -k 5 $((budget + 10)) "$PY" "$driver" --pid "$pid" --timeout 30 --budget "$budget" &
checker=$!
set +e
wait "$checker"
status=$?
set -e
alive "$pid" || fail "the program ended during the test"
[ "$status" -eq 0 ] || fail "accessibility checks failed (status $status)"
echo "atspi: passed"

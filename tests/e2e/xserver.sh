# Sourced by the scripts that run the real program in an X server of their own.
# in_xvfb COMMAND...: runs COMMAND under a fresh Xvfb. xvfb-run -a can race with another X server
# starting at the same moment and hand over a display that nobody serves; the command then exits
# 75 (need_display) and runs again, up to three times.
in_xvfb() {
  local _ rc=75
  for _ in 1 2 3; do
    set +e
    xvfb-run -a -s "-screen 0 1366x768x24" "$@"
    rc=$?
    set -e
    [ "$rc" -ne 75 ] && return "$rc"
  done
  return "$rc"
}

# need_display: inside in_xvfb, waits up to 5 s for the display to answer; exits 75 otherwise.
need_display() {
  local _
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server $DISPLAY does not answer" >&2
  exit 75
}

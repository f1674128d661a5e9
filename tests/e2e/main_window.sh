# Sourced by the scripts that drive the real program in an X server (the end-to-end test, the
# user guide's screenshots). wait_main_window: waits up to 20 s for the main window of the
# program started as $pid and puts its id in $win; calls the script's fail when the program
# ends first or no window appears.
wait_main_window() {
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name "Orlix - KAMRE  V" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.2
  done
  fail "no main window"
}

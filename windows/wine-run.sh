#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, for CTest (the cross-compiling
# emulator) and the end-to-end tests. Everything shares one Wine prefix, one
# wineserver (-p, kept running) and one Xvfb, kept in STATE (in the build tree),
# so a test pays for a warm start only. Usage:
#   wine-run.sh STATE PROGRAM.exe ARGS...   run it (set up what is missing first)
#   wine-run.sh STATE --env                 print the environment to run Wine in
#   wine-run.sh STATE --stop                end the wineserver and the Xvfb
set -euo pipefail
state=$(mkdir -p "$1" && cd "$1" && pwd)
shift

export WINEPREFIX="$state/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's ExitWindowsEx ends the Wine session only; no test may reach a real
# system bus all the same.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
unset WAYLAND_DISPLAY

display_answers() {
  [ -s "$state/display" ] && DISPLAY=":$(cat "$state/display")" xdpyinfo >/dev/null 2>&1
}

start_display() {
  rm -f "$state/display"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp \
    3>"$state/display" >"$state/xvfb.log" 2>&1 </dev/null 9>&- &
  echo $! >"$state/xvfb.pid"
  for _ in $(seq 100); do
    display_answers && return 0
    sleep 0.1
  done
  echo "wine-run: Xvfb did not start: $(cat "$state/xvfb.log")" >&2
  return 1
}

setup() {
  exec 9>"$state/lock"
  flock 9
  display_answers || start_display
  export DISPLAY=":$(cat "$state/display")"
  if [ ! -f "$state/prefix-ready" ]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
  fi
  # The server opens every file for its programs. As root it would write
  # anywhere; without the right to pass over permission bits a folder without
  # write permission is read-only for it too, as for a Windows user (the tests
  # of an unwritable settings folder need that, and CI runs as root). It starts
  # before wineboot, which would otherwise start one of its own.
  local server=(wineserver -p)
  if [ "$(id -u)" = 0 ] && setpriv --bounding-set -dac_override,-dac_read_search true 2>/dev/null; then
    server=(setpriv --bounding-set -dac_override,-dac_read_search wineserver -p)
  fi
  # A second -p while one runs only reports that one is running (exit 2). A new
  # server gets its service processes from a first program run with no stdio
  # of ours: otherwise they would inherit the caller's output and keep it open
  # (CTest waits for that to close) as long as the server lives.
  local started=0
  setsid "${server[@]}" </dev/null >/dev/null 2>&1 9>&- && started=1
  if [ ! -f "$state/prefix-ready" ]; then
    wineboot -i </dev/null >"$state/wineboot.log" 2>&1 9>&-
    touch "$state/prefix-ready"
  elif [ "$started" = 1 ]; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
  flock -u 9
}

case "${1:-}" in
  --stop)
    exec 9>"$state/lock"
    flock 9
    wineserver -k 2>/dev/null || true
    if [ -s "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
    rm -f "$state/xvfb.pid" "$state/display"
    ;;
  --env)
    setup
    echo "export WINEPREFIX='$WINEPREFIX' WINEDEBUG='$WINEDEBUG' WINEDLLOVERRIDES='$WINEDLLOVERRIDES'"
    echo "export DBUS_SYSTEM_BUS_ADDRESS='$DBUS_SYSTEM_BUS_ADDRESS' DISPLAY='$DISPLAY'"
    ;;
  *)
    setup
    # Now and then Wine fails to create the process at all: start.exe says so
    # on standard output ("ShellExecuteEx failed: Internal error.", once in a
    # whole run on two cores) and the program never ran. That is Wine's
    # failure, not the test's, so it gets one more try; any other result,
    # failures of the program included, is passed on as it came.
    out=$(mktemp)
    trap 'rm -f "$out"' EXIT
    for attempt in 1 2; do
      status=0
      wine "$@" 9>&- | tee "$out" || status=${PIPESTATUS[0]}
      if [ "$status" -eq 0 ] || [ "$attempt" = 2 ] ||
        ! head -n 1 "$out" | grep -q '^Application could not be started'; then
        break
      fi
      echo "wine-run: Wine did not start $1 ($(sed -n 2p "$out" | tr -d '\r')); once more" >&2
    done
    exit "$status"
    ;;
esac

#!/usr/bin/env bash
# tovik.exe under Wine, Finnish regional settings (time separator "."), a time
# stored with ":" inside the window, while Wine cannot run its restart (a
# folder in place of wineboot.exe makes ExitWindowsEx fail): the time is read,
# every tick asks, and the failure is reported once, in one error box with the
# system's text (FormatMessageA of GetLastError), which ReportEventA also
# shows on Wine's eventlog channel. Once wineboot.exe is back, the next tick's
# request ends the Wine session and the program with 0.
# Usage: restart_refused_wine.sh WINE_RUN STATE TOVIK.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3
eval "$(bash "$wine_run" "$state" --env)"
WORK=$(mktemp -d)
boot=$WINEPREFIX/drive_c/windows/system32/wineboot.exe
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  if [ -d "$boot" ]; then
    rmdir "$boot"
    mv "$WORK/wineboot.exe" "$boot"
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/wine.log" ] && grep -v fixme "$WORK/wine.log" | tail -20 >&2
  exit 1
}
wait_for() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
boxes() {
  local w n=0
  for w in $(xdotool search --onlyvisible --classname tovik.exe 2>/dev/null); do
    [ "$(xdotool getwindowname "$w")" = Tovik ] &&
      xwininfo -id "$w" | awk '/^ +Width:/ {exit !($2 > 1)}' && n=$((n + 1))
  done
  echo "$n"
}
boxes_are() { [ "$(boxes)" -eq "$1" ]; }
failed_runs() { grep -c 'ExitWindowsEx Failed to run' "$WORK/wine.log" || true; }
reports() { grep 'warn:eventlog:ReportEventW' "$WORK/wine.log" || true; }
process_ended() { ! kill -0 "$PID" 2>/dev/null; }

mv "$boot" "$WORK/wineboot.exe"
mkdir "$boot"

dir=$WORK/app
mkdir -p "$dir"
cp "$exe" "$dir/tovik.exe"
# Two seconds into a window that ends a minute later, written with ":".
now=$(date +%s)
printf '[Defaults]\r\nTime=%s\r\n' "$(date -d "@$((now - 2))" '+%-I:%M:%S %p')" >"$dir/tovik.INI"
(cd "$dir" && exec env LC_ALL=fi_FI.UTF-8 WINEDEBUG=err+graphics,warn+eventlog wine tovik.exe \
  >"$WORK/wine.log" 2>&1) &
PID=$!

wait_for 20 boxes_are 1 || fail "no error box"
sleep 3
boxes_are 1 || fail "$(boxes) error boxes"
runs=$(failed_runs)
[ "$runs" -ge 3 ] || fail "$runs restart requests"
[ "$(reports | wc -l)" -eq 1 ] || fail "reports: $(reports)"
reports | grep -q 'L"Unable to restart the computer: [^"]*[^ "]\."$' || fail "the report: $(reports)"
! grep -q 'is not a valid date and time' "$WORK/wine.log" || fail "the time was not read"
echo "ok: one box, one report ($(reports | sed 's/.*L"//; s/"$//')), $runs requests"

# The restart possible again: the next tick's request ends the session.
rmdir "$boot"
mv "$WORK/wineboot.exe" "$boot"
wait_for 20 process_ended || fail "still running once the restart could run"
code=0
wait "$PID" || code=$?
PID=
[ "$code" -eq 0 ] || fail "exit code $code"
echo "ok: the next request ended the Wine session, exit 0"
echo "2 passed, 0 failed"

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
source "$(dirname "$0")/wine_lib.sh"
boot=$WINEPREFIX/drive_c/windows/system32/wineboot.exe
# wineboot.exe back in the shared prefix, whatever happened.
extra_cleanup() {
  if [ -d "$boot" ]; then
    rmdir "$boot"
    mv "$WORK/wineboot.exe" "$boot"
  fi
}
failure_details() { [ -f "$WORK/wine.log" ] && grep -v fixme "$WORK/wine.log" | tail -20; }
failed_runs() { grep -c 'ExitWindowsEx Failed to run' "$WORK/wine.log" || true; }
reports() { grep 'warn:eventlog:ReportEventW' "$WORK/wine.log" || true; }

place_tovik
mv "$boot" "$WORK/wineboot.exe"
mkdir "$boot"

# Two seconds into a window that ends a minute later, written with ":".
store_time_just_past
start_tovik LC_ALL=fi_FI.UTF-8 WINEDEBUG=err+graphics,warn+eventlog >"$WORK/wine.log" 2>&1

# Boxes as the display shows them: the window probe, a Wine program started
# with the usual locale, would change the one every process here shares.
wait_for 20 shown_boxes_are 1 || fail "no error box"
sleep 3
shown_boxes_are 1 || fail "$(shown_boxes | grep -c .) error boxes"
runs=$(failed_runs)
[ "$runs" -ge 3 ] || fail "$runs restart requests"
[ "$(reports | wc -l)" -eq 1 ] || fail "reports: $(reports)"
reports | grep -q 'L"Unable to restart the computer: [^"]*[^ "]\."$' || fail "the report: $(reports)"
! grep -q 'is not a valid date and time' "$WORK/wine.log" || fail "the time was not read"
pass "one box, one report ($(reports | sed 's/.*L"//; s/"$//')), $runs requests"

# The restart possible again: the next tick's request ends the session.
rmdir "$boot"
mv "$WORK/wineboot.exe" "$boot"
wait_exit 20 "$TOVIK_PID" "still running once the restart could run"
[ "$CODE" -eq 0 ] || fail "exit code $CODE"
pass "the next request ended the Wine session, exit 0"
echo "$PASSED passed, 0 failed"

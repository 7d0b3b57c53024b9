#!/usr/bin/env bash
# The shell's taskbar comes back (Explorer restarted after a crash or an
# update) with none of the icons it had, and broadcasts "TaskbarCreated":
# tovik.exe adds its icon again, one icon, and a double-click on it still opens
# the window; a broadcast while the icon is there adds no second one.
# Wine 8 cannot start a second explorer.exe while programs hold its desktop
# (the new one finds the desktop window alive and exits), and ending it would
# take the desktop from every other test of the shared wineserver; so the icon is
# removed from the shell the way a restarted shell lacks it: NIM_DELETE for
# the program's window, from another process.
# Usage: taskbar_wine.sh WINE_RUN STATE TOVIK.EXE PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 probe=$4
source "$(dirname "$0")/wine_lib.sh"
FORM_NAME="Tovik - Dunmere Inc."
form_window() { xdotool search --onlyvisible --name "^$FORM_NAME\$" 2>/dev/null | head -1 | grep .; }

start_trayer
place_tovik
start_tovik
wait_for $REACT icons_are 1 || fail "no icon docked"
pass "the icon docks"

probe forget-icons "$win_exe"
wait_for $REACT icons_are 0 || fail "the shell kept the icon: $(tray_icons)"
probe taskbar-created
wait_for $REACT icons_are 1 || fail "no icon after TaskbarCreated"
sleep 1
icons_are 1 || fail "icons after TaskbarCreated: $(tray_icons | tr '\n' ' ')"
pass "TaskbarCreated on a shell without the icon: the icon is added again, once"

probe taskbar-created
sleep 2
icons_are 1 || fail "icons after a second TaskbarCreated: $(tray_icons | tr '\n' ' ')"
pass "TaskbarCreated while the icon is there: still one icon"

icon=$(tray_icons | head -1)
xdotool mousemove --window "$icon" 5 5 click --repeat 2 --delay 100 1
wait_for $REACT form_window >/dev/null || fail "no window after a double click on the new icon"
pass "a double click on the new icon opens the window"

probe close "$win_exe"
wait_exit $REACT "$TOVIK_PID"
[ "$CODE" -eq 0 ] || fail "exit code $CODE after Close"
icons_are 0 || fail "an icon stayed after the end: $(tray_icons)"
pass "Close on the taskbar button ends it with 0 and removes the icon"
echo "$PASSED passed, 0 failed"

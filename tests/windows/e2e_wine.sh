#!/usr/bin/env bash
# tovik.exe under Wine, on the shared Xvfb with trayer as the XEmbed tray: the
# icon docks, the settings file is made with CRLF, a double-click shows the
# window with its background in the button-face colour and one taskbar button,
# typing with Tab between the fields and Enter on "Set" store the time, Alt+H
# and Space on the focused "&Hide" hide the window, an unreadable time gives one
# error box, "&Exit" ends with 0, and the restart request ends the Wine session
# only, the program agreeing with 0.
# Usage: e2e_wine.sh WINE_RUN STATE TOVIK.EXE COLOUR_PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 colour_probe=$4
source "$(dirname "$0")/wine_lib.sh"
FORM_NAME="Tovik - Dunmere Inc."

tray_icon() { tray_icons | grep -m1 .; }
form_window() { xdotool search --onlyvisible --name "^$FORM_NAME\$" 2>/dev/null | head -1 | grep .; }
form_hidden() { ! form_window >/dev/null; }
pixel() {
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
settings() { od -An -c "$dir/tovik.INI" | tr -s ' ' | tr -d '\n'; }
time_is() { grep -q "^Time=$1"$'\r'"\$" "$dir/tovik.INI"; }
# Keys go to the window under the pointer (no window manager sets the focus).
point_at_form() { xdotool mousemove --window "$1" 100 36; }

expected=$(wine "$colour_probe" | tr -d '\r')
[ -n "$expected" ] || fail "the probe gave no colour"

start_trayer
place_tovik
start=$(date +%s%N)
start_tovik
wait_for $REACT tray_icon >/dev/null || fail "no icon docked"
echo "exec to docked: $((($(date +%s%N) - start) / 1000000)) ms"
icon=$(tray_icon)
pass "the icon docks"

wait_for $REACT test -s "$dir/tovik.INI" || fail "no settings file"
[ "$(cat -v "$dir/tovik.INI")" = $'[Defaults]^M\nTime=6:00:00 AM^M' ] || fail "settings: $(settings)"
pass "tovik.INI beside tovik.exe, with CRLF"

xdotool mousemove --window "$icon" 5 5 click --repeat 2 --delay 100 1
wait_for $REACT form_window >/dev/null || fail "no window after a double click"
form=$(form_window)
pass "a double click shows the window"

read -r fx fy fw fh < <(geometry "$form")
# A point of the background between the time label and the buttons.
got=$(pixel $((fx + 100)) $((fy + 36)))
[ "$got" = "$expected" ] || fail "background $got, expected the button face $expected"
pass "the background has the form's colour ($got)"

# Without a window manager no taskbar draws, so the check is on what a taskbar
# reads: the form skips it and is transient for the application window, which
# is mapped, titled Tovik and does not skip it.
xprop -id "$form" _NET_WM_STATE | grep -q SKIP_TASKBAR || fail "the form would have a button"
owner=$(xprop -id "$form" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -n "$owner" ] || fail "the form has no owner"
[ "$(xdotool getwindowname "$owner")" = Tovik ] || fail "owner $(xdotool getwindowname "$owner")"
xwininfo -id "$owner" | grep -q IsViewable || fail "the application window is not shown"
! xprop -id "$owner" _NET_WM_STATE | grep -q SKIP_TASKBAR || fail "the application window skips it"
pass "one taskbar window titled Tovik, which owns the form"

# The focus starts on "&Hide" (TabOrder 0); Tab goes on to each field, selecting
# its text, and last to "Set", which Enter clicks.
point_at_form "$form"
for text in 7 30 00 PM; do
  xdotool key Tab
  xdotool type "$text"
done
xdotool key Tab Return
wait_for $REACT time_is "7:30:00 PM" || fail "stored: $(settings)"
pass "Tab moves the focus through the fields to Set, Enter clicks it: the time is stored, CRLF"

point_at_form "$form"
xdotool key alt+h
wait_for $REACT form_hidden || fail "Alt+H did not hide the window"
pass "Alt+H clicks \"&Hide\""

# Shown again, the focus is on the first control, "&Hide"; Space clicks it.
xdotool mousemove --window "$icon" 5 5 click --repeat 2 --delay 100 1
wait_for $REACT form_window >/dev/null || fail "no window after a second double click"
form=$(form_window)
point_at_form "$form"
xdotool key space
wait_for $REACT form_hidden || fail "Space on the focused \"&Hide\" did not hide the window"
pass "Space clicks the focused button"

printf '[Defaults]\r\nTime=xx:yy\r\n' >"$dir/tovik.INI"
# Counted on the display, where Enter goes, not by the window probe.
wait_for $REACT shown_boxes_are 1 || fail "no error box for an unreadable time"
sleep 3  # three more ticks with the same error: still one box
shown_boxes_are 1 || fail "error boxes: $(shown_windows)"
box=$(shown_boxes)
printf '[Defaults]\r\nTime=6:00:00 AM\r\n' >"$dir/tovik.INI"
xdotool mousemove --window "$box" 10 10 key Return
wait_for $REACT shown_boxes_are 0 || fail "the error box stayed after Enter"
pass "one error box for an unreadable time, gone with Enter"

xdotool mousemove --window "$icon" 5 5 click 3
sleep 1
menu=$(xdotool search --onlyvisible --classname tovik.exe 2>/dev/null | while read -r w; do
  read -r _ _ ww wh < <(geometry "$w"); [ "$ww" -gt 1 ] && [ -z "$(xdotool getwindowname "$w")" ] && echo "$w"; done | head -1)
[ -n "$menu" ] || fail "no menu after a right click: $(shown_windows)"
xdotool mousemove --window "$menu" 10 8 click 1
wait_exit $REACT "$TOVIK_PID"
[ "$CODE" -eq 0 ] || fail "exit code $CODE after Exit"
pass "\"&Exit\" ends the program with 0"

# The restart: a time inside the window, so the first tick asks for it.
store_time_just_past
boot=$(cat /proc/sys/kernel/random/boot_id)
start_tovik WINEDEBUG=trace+msg 2>"$WORK/msg.log"
wait_exit 60 "$TOVIK_PID"
[ "$CODE" -eq 0 ] || fail "exit code $CODE after the restart request"
grep -q 'WM_QUERYENDSESSION' "$WORK/msg.log" || fail "no WM_QUERYENDSESSION"
grep -q 'WM_ENDSESSION' "$WORK/msg.log" || fail "no WM_ENDSESSION"
[ "$(cat /proc/sys/kernel/random/boot_id)" = "$boot" ] || fail "the host restarted?"
pass "the restart ends the Wine session only; WM_QUERYENDSESSION, WM_ENDSESSION, exit 0"

echo "$PASSED passed, 0 failed"

# Opening the window from the icon: a single click does nothing, a double click
# shows it centred with its 194 x 80 client area, focus on "&Hide"; it comes
# back where it was left.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

start_docked

click_icon "$icon" 1
sleep 1.5
form_hidden || fail "a single click showed the window"
pass "a single click does nothing"

open_form "$icon"
read -r x y w h < <(geometry "$FORM")
[ "$w" -eq 194 ] && [ "$h" -eq 80 ] || fail "client area ${w}x$h"
cx=$(((SCREEN_W - w) / 2)) cy=$(((SCREEN_H - h) / 2))
[ $((x - cx)) -ge -2 ] && [ $((x - cx)) -le 2 ] && [ $((y - cy)) -ge -2 ] && [ $((y - cy)) -le 2 ] ||
  fail "window at $x,$y, expected $cx,$cy"
pass "a double click shows the window centred, 194 x 80"

# A double click on a shown window only brings it to the front.
double_click_icon "$icon"
sleep 1
[ "$(count_named "^$FORM_NAME\$")" -eq 1 ] || fail "more than one window"
[ "$(geometry "$(form_window)")" = "$x $y $w $h" ] || fail "window moved by a second double click"
pass "a second double click keeps the one window in place"

# The focus starts on "&Hide": Space presses it.
xdotool key space
wait_for $REACT form_hidden || fail "Space did not press \"&Hide\""
pass "the focus starts on \"&Hide\""

# Moved, hidden and shown again: it keeps the new place.
open_form "$icon"
xdotool windowmove "$FORM" 100 120
wait_for $REACT window_at "$FORM" 100 120 || fail "the window did not move"
sleep 0.3
xdotool key alt+h
wait_for $REACT form_hidden || fail "Alt+H did not hide the window"
open_form "$icon"
window_at "$FORM" 100 120 || fail "shown again at $(geometry "$FORM"), not where it was left"
pass "hidden and shown again, the window keeps its place"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

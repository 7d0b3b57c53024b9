# Under a window manager (openbox): the frame offers close and minimize but no
# maximize, a dragged window comes back where it was left, and both the close
# box and Alt+F4 end the program with exit code 0.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

framed() {
  [ -n "$(frame_extents "$FORM")" ]
}

viewable() {
  xwininfo -id "$FORM" | grep -q IsViewable
}

state_is() {
  [ "$(window_state "$FORM")" = "$1" ]
}

start_docked --openbox
open_form "$icon"
wait_for $REACT framed || fail "no frame around the window"

actions=$(xprop -id "$FORM" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" ||
  fail "close or minimize missing: $actions"
! grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" || fail "the window can be maximized: $actions"
! grep -q _NET_WM_ACTION_RESIZE <<<"$actions" || fail "the window can be resized: $actions"
pass "the frame offers close and minimize, no maximize or resizing"
sleep 0.3
read -r fx fy fw fh < <(frame_geometry "$FORM")
screenshot window "$fx" "$fy" "$fw" "$fh"

xdotool windowminimize "$FORM"
wait_for $REACT state_is Iconic || fail "not minimized: $(window_state "$FORM")"
icon_docked || fail "the icon went away with the window"
wmctrl -i -a "$FORM"
wait_for $REACT state_is Normal || fail "not restored: $(window_state "$FORM")"
wait_for $REACT viewable || fail "restored but not shown"
pass "minimize and restore keep the program and its icon"

# A slow drag on the title bar, as a hand would do it.
read -r x y _ < <(geometry "$FORM")
read -r _ _ top _ < <(frame_extents "$FORM")
px=$((x + 40)) py=$((y - top / 2))
xdotool mousemove $px $py
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do
  xdotool mousemove $((px - 30 * step)) $((py - 40 * step))
  sleep 0.1
done
xdotool mouseup 1
wait_for $REACT window_at "$FORM" $((x - 150)) $((y - 200)) || fail "dragged to $(geometry "$FORM")"
xdotool key alt+h
wait_for $REACT form_hidden || fail "Alt+H did not hide the window"
open_form "$icon"
wait_for $REACT window_at "$FORM" $((x - 150)) $((y - 200)) ||
  fail "shown again at $(geometry "$FORM"), left at $((x - 150)),$((y - 200))"
pass "a dragged window comes back where it was left"

# The close box: the rightmost button of the title bar.
read -r x y w _ < <(geometry "$FORM")
xdotool mousemove $((x + w - 10)) $((y - top / 2)) click 1
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after the close box"
icons_are 0 || fail "icon left in the tray"
pass "the close box ends the program with exit code 0"

start_tovik "$dir"
wait_for $REACT icon_docked || fail "no icon docked after the second start"
open_form "$(tray_icon)"
xdotool windowactivate --sync "$FORM"
xdotool key alt+F4
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after Alt+F4"
pass "Alt+F4 ends the program with exit code 0"
finish

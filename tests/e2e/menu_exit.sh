# The icon's menu: a right press pops it at the pointer, Escape closes it, and
# "&Exit" ends the program with exit code 0, window and icon gone.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

start_docked
open_form "$icon"

click_icon "$icon" 3
wait_for $REACT popup_window >/dev/null || fail "no menu after a right press"
menu=$(popup_window)
read -r mx my mw mh < <(geometry "$menu")
read -r ix iy _ < <(geometry "$icon")
# At the pointer (icon + 10,10), pushed left only as far as the screen edge needs.
[ "$my" -ge "$iy" ] && [ "$my" -le $((iy + 12)) ] && [ $((mx + mw)) -ge $((ix + 10)) ] ||
  fail "menu at $mx,$my (${mw}x$mh), pointer at $((ix + 10)),$((iy + 10))"
pass "a right press pops the menu at the pointer"
left=$((mx < ix ? mx : ix))
screenshot menu $((left - 12)) 0 $((SCREEN_W - left + 12)) $((my + mh + 12))

xdotool key Escape
wait_for $REACT no_popup || fail "Escape left the menu open"
sleep 0.5
process_ended "$TOVIK_PID" && fail "Escape ended the program"
form_window >/dev/null || fail "Escape hid the window"
pass "Escape closes the menu and nothing else"

click_icon "$icon" 3
wait_for $REACT popup_window >/dev/null || fail "no menu after the second right press"
xdotool key e
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"&Exit\""
icons_are 0 || fail "icon left in the tray"
pass "\"&Exit\" ends the program with exit code 0 and removes the icon"
finish

# Two copies in two folders run side by side: two icons, two settings files,
# and "&Exit" on one icon ends only that instance.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

icon_of() {
  local w
  for w in $(tray_icons); do
    xprop -id "$w" _NET_WM_PID | grep -q "= $1\$" && echo "$w"
  done
  return 0
}

start_display
start_tray
start_logind
first=$(install_copy first)
second=$(install_copy second)
start_tovik "$first"
first_pid=$TOVIK_PID
start_tovik "$second"
second_pid=$TOVIK_PID

wait_for $REACT icons_are 2 || fail "$(icon_count) icons docked, expected 2"
first_icon=$(icon_of "$first_pid")
[ -n "$first_icon" ] && [ -n "$(icon_of "$second_pid")" ] || fail "icons not one per instance"
for d in "$first" "$second"; do
  wait_for $REACT test -f "$d/tovik.INI" || fail "no settings file in $d"
done
pass "two instances show two icons"

click_icon "$first_icon" 3
wait_for $REACT popup_window >/dev/null || fail "no menu on the first icon"
xdotool key e
wait_exit $REACT "$first_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the first instance"
wait_for $REACT icons_are 1 || fail "$(icon_count) icons after the first instance ended"
[ -n "$(icon_of "$second_pid")" ] || fail "the second instance lost its icon"
process_ended "$second_pid" && fail "the second instance ended too"
pass "\"&Exit\" ends only its own instance"

stop_with TERM "$second_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the second instance"
finish

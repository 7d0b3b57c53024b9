# An unreadable stored time opens exactly one error box captioned "Tovik"; the
# ticks go on while it is open, and after OK the program keeps running.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

boxes() {
  count_named '^Tovik$'
}

box_shown() {
  [ "$(boxes)" -ge 1 ]
}

no_box() {
  [ "$(boxes)" -eq 0 ]
}

# Exactly one box throughout the next three seconds.
one_box_for_3s() {
  local n
  for _ in $(seq 15); do
    n=$(boxes)
    [ "$n" -eq 1 ] || fail "$n error boxes"
    sleep 0.2
  done
}

start_display
start_tray
start_logind
dir=$(install_copy)
printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
start_tovik "$dir" 10:00:00

wait_for $REACT box_shown || fail "no error box"
# Every tick fails the same way; still one box.
one_box_for_3s
icon_docked || fail "no icon beside the error box"
pass "one error box captioned \"Tovik\""

# Ticks run under the open box: a time inside the current minute restarts.
printf '[Defaults]\nTime=10:00:00 AM\n' >"$dir/tovik.INI"
wait_for $REACT reboots_at_least 1 || fail "no restart requested while the box was open"
box_shown || fail "the box closed by itself"
pass "the check goes on while the box is open"

xdotool key Return
wait_for $REACT no_box || fail "Return did not close the box"
pass "OK closes the box"

# The program runs on: the fault made again is reported again, once, and after OK
# not again while the text stays the same.
printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
wait_for $REACT box_shown || fail "no error box for the fault made again"
one_box_for_3s
icon_docked || fail "the icon went away"
xdotool key Return
wait_for $REACT no_box || fail "Return did not close the second box"
sleep 2
no_box || fail "a box came back for the same fault"
pass "after OK the program runs on and reports a new fault once"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

# The four fields and "Set": the typed time is stored in tovik.INI as typed,
# Enter stores nothing, "&Hide" hides the window and the fields keep their texts.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

# Client-area points of the controls at 96 dpi.
HOUR_FIELD="15 69"
SET_BUTTON="162 67"
HIDE_BUTTON="162 18"

time_is() {
  [ "$(settings_time "$dir")" = "$1" ]
}

start_docked
wait_for $REACT time_is "6:00:00 AM" || fail "settings file: $(cat "$dir/tovik.INI")"
icon=$(tray_icon)
open_form "$icon"

# Into the hour field by mouse, on to the others by Tab (which selects their text).
click_form "$FORM" $HOUR_FIELD
xdotool key ctrl+a
xdotool type 7
for text in 30 00 PM; do
  xdotool key Tab
  xdotool type "$text"
done
xdotool key Return
sleep 1.5
time_is "6:00:00 AM" || fail "Enter stored $(settings_time "$dir")"
pass "Enter in a field stores nothing"

click_form "$FORM" $SET_BUTTON
wait_for $REACT time_is "7:30:00 PM" || fail "stored $(cat "$dir/tovik.INI")"
grep -qx 'Time=7:30:00 PM' "$dir/tovik.INI" || fail "settings file: $(cat "$dir/tovik.INI")"
pass "\"Set\" stores the typed time"

click_form "$FORM" $HIDE_BUTTON
wait_for $REACT form_hidden || fail "\"&Hide\" did not hide the window"
pass "\"&Hide\" hides the window"

# Shown again, the fields still hold what was typed: "Set" stores it once more.
printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI"
open_form "$icon"
click_form "$FORM" $SET_BUTTON
wait_for $REACT time_is "7:30:00 PM" || fail "the fields lost their texts: stored $(settings_time "$dir")"
pass "the fields keep their texts while hidden"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

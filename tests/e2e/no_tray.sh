# A desktop with no notification area at all: the window shows by itself after a
# few seconds and says why, "&Hide" only minimises it, and a tray that starts
# later takes over (the icon docks, "&Hide" hides, a double click shows).
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

HIDE_BUTTON="162 18"

note_window() {
  local w
  w=$(mapped_named '^Tovik$')
  [ -n "$w" ] && head -1 <<<"$w"
}

state_is() {
  [ "$(window_state "$1")" = "$2" ]
}

start_display
start_openbox
start_logind
dir=$(install_copy)
start_tovik "$dir"
wait_for $REACT test -f "$dir/tovik.INI" || fail "the program did not start"
sleep 2
form_hidden || fail "the window showed before the grace period was over"
wait_for $((REACT + 5)) form_window >/dev/null || fail "no window without a tray"
FORM=$(form_window)
grep -q "no notification area" "$dir/stderr.log" || fail "stderr: $(cat "$dir/stderr.log")"
wait_for $REACT note_window >/dev/null || fail "no note says why the window is shown"
xdotool windowclose "$(note_window)"
wait_for $REACT test -z "$(mapped_named '^Tovik$')" || fail "the note stayed"
pass "without a tray the window shows, with a note that says why"

click_form "$FORM" $HIDE_BUTTON
wait_for $REACT state_is "$FORM" Iconic || fail "\"&Hide\" left the window $(window_state "$FORM")"
xdotool windowactivate "$FORM" 2>/dev/null || true
wait_for $REACT state_is "$FORM" Normal || fail "the window did not come back: $(window_state "$FORM")"
wait_for $REACT form_window >/dev/null || fail "the window is not shown after restoring it"
pass "\"&Hide\" minimises the window while there is no tray, and it can be restored"

start_tray
wait_for $REACT icon_docked || fail "no icon docked in the tray started later"
icon=$(tray_icon)
FORM=$(form_window)
click_form "$FORM" $HIDE_BUTTON
wait_for $REACT form_hidden || fail "\"&Hide\" did not hide the window once a tray was there"
open_form "$icon"
pass "a tray started later takes over: the icon docks, \"&Hide\" hides, a double click shows"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

# A tray that starts after the program, or restarts, gets the icon when it comes.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

start_display
start_logind
dir=$(install_copy)
start_tovik "$dir"
wait_for $REACT test -f "$dir/tovik.INI" || fail "the program did not start"
sleep 1

start_tray
wait_for $REACT icon_docked || fail "no icon docked in a tray started later"
pass "a tray started after the program gets the icon"

kill "$TRAY_PID"
wait "$TRAY_PID" || true
start_tray
wait_for $REACT icon_docked || fail "no icon docked after the tray restarted"
open_form "$(tray_icon)"
pass "a restarted tray gets the icon back, and it still opens the window"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

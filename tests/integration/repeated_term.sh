# A sender that signals again while the program ends (as `timeout` does, to the
# process and its group) still sees an orderly end: exit code 0.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
dir=$(install_copy)
start_tovik_at "$dir" 10:00:00 env -u DISPLAY -u WAYLAND_DISPLAY
wait_for 5 test -f "$dir/tovik.INI" || fail "settings file not created"
kill -TERM "$TOVIK_PID"
while kill -TERM "$TOVIK_PID" 2>/dev/null; do :; done
STOP_CODE=0
wait "$TOVIK_PID" || STOP_CODE=$?
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE under repeated SIGTERM"
pass "repeated SIGTERM during the exit: exit code 0"
finish

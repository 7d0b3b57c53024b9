# The X server going away ends the program instead of leaving it hanging.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

start_docked
open_form "$icon"

kill "$XVFB_PID"
wait "$XVFB_PID" || true
unset DISPLAY
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -lt 128 ] || fail "killed by signal $((STOP_CODE - 128)): $(tail -5 "$dir/stderr.log")"
pass "the program ends with its display (exit code $STOP_CODE)"
finish

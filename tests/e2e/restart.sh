# The restart through the desktop build: with the icon docked, the default time
# asks logind to restart (not interactively) once 6:00:00 AM comes, not before.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

start_display
start_tray
start_logind
dir=$(install_copy)
started=$(now_ms)
# The program's clock reaches 6:00:00 five seconds after its start.
start_tovik "$dir" 05:59:55

wait_for $REACT icon_docked || fail "no icon docked"
while [ $(($(now_ms) - started)) -lt 4500 ]; do
  [ "$(reboot_calls)" -eq 0 ] || fail "restart requested before the reboot time"
  sleep 0.2
done
wait_for $REACT reboots_at_least 1 || fail "no restart requested after the reboot time"
pass "Reboot(false) requested at the reboot time, not before"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM"
finish

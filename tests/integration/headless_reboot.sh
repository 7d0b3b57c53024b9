# The real executable, headless: it creates its settings file with the default,
# asks logind to restart once the default time comes and not before, and ends
# with exit code 0 on SIGTERM.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
dir=$(install_copy)
start_tovik_at "$dir" 05:59:57 env -u DISPLAY -u WAYLAND_DISPLAY
started=$SECONDS

wait_for 5 test -f "$dir/tovik.INI" || fail "settings file not created"
printf '[Defaults]\nTime=6:00:00 AM\n' | cmp - "$dir/tovik.INI" || fail "unexpected settings: $(cat "$dir/tovik.INI")"

# Nothing before 06:00:00 (about 3 s after start, less the start-up itself).
sleep 2
[ "$(reboot_calls)" -eq 0 ] || fail "restart requested before the reboot time"
wait_for 4 reboots_at_least 1 || fail "no restart requested after the reboot time"
elapsed=$((SECONDS - started))
[ $elapsed -le 6 ] || fail "restart requested late ($elapsed s after start)"

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM"
pass "settings created, restart requested at the default time and not before, exit 0"
finish

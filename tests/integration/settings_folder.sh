# A settings path that is a folder: one error box (standard error when headless)
# with the full path, and the check goes on with the default time.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
dir=$(install_copy)
mkdir "$dir/tovik.INI"
start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY

wait_for 6 reboots_at_least 1 || fail "the check stopped: no restart requested"
sleep 1.5
stop_with HUP "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGHUP"

expected="Tovik: Unable to write to $dir/tovik.INI."
count=$(grep -cxF "$expected" "$dir/stderr.log" || true)
[ "$count" -eq 1 ] || fail "expected one report '$expected', got $count: $(cat "$dir/stderr.log")"
[ -d "$dir/tovik.INI" ] || fail "the folder was replaced"
pass "a folder in place of the settings file: one report, the check goes on"
finish

# The real executable in a folder on a read-only bind mount (root writes through
# permission bits, a read-only mount stops it). At the first start the settings
# file cannot be created: one report, and the check runs on the default time.
# With the file there, a mount made read-only while the program runs changes
# nothing: the file is still read on every tick. The mounts live in a private
# mount namespace of this script.
if [ -z "${TOVIK_FAULT_NAMESPACE:-}" ]; then
  if [ "$(id -u)" -ne 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "skipped: needs root and a private mount namespace"
    exit 0
  fi
  export TOVIK_FAULT_NAMESPACE=1
  exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/../lib/harness.sh"

MOUNTS=()
read_only() {
  mount --bind "$1" "$1"
  MOUNTS+=("$1")
  mount -o remount,ro,bind "$1"
}
# Unmounted before the harness removes the work folder, or it could not.
trap 'for m in "${MOUNTS[@]:-}"; do [ -n "$m" ] && umount -l "$m"; done; cleanup' EXIT

# As start_tovik_at, with the output kept outside the read-only folder.
start_headless() {
  local dir=$1 log=$2
  LD_PRELOAD="$FAKETIME_LIB" FAKETIME="@$(date +%F) 05:59:58" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    env -u DISPLAY -u WAYLAND_DISPLAY "$dir/tovik.bin" >"$log.stdout" 2>"$log.stderr" &
  TOVIK_PID=$!
  PIDS+=($TOVIK_PID)
}

start_logind

# First start on a read-only folder.
dir=$(install_copy first)
read_only "$dir"
start_headless "$dir" "$WORK/first"
wait_for 8 reboots_at_least 2 || fail "first start: the check did not run on the default time"
stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "first start: exit code $STOP_CODE after SIGTERM"
expected="Tovik: Unable to write to $dir/tovik.INI.
Tovik: Restart requested for the reboot time 6:00:00 AM."
[ "$(cat "$WORK/first.stderr")" = "$expected" ] ||
  fail "first start: expected one report '$expected', got: $(cat "$WORK/first.stderr")"
[ ! -e "$dir/tovik.INI" ] || fail "first start: a settings file appeared"
pass "first start on a read-only folder: one report, the check on the default time"

# The folder made read-only while the program runs, with a time stored.
clear_calls
dir=$(install_copy running)
printf '; kept\n[Defaults]\nTime=6:00:03 AM\n' >"$dir/tovik.INI"
start_headless "$dir" "$WORK/running"
sleep 1
read_only "$dir"
sleep 2
[ "$(reboot_calls)" -eq 0 ] || fail "running: restart requested before the stored time"
wait_for 6 reboots_at_least 2 || fail "running: the stored time was not read from the read-only file"
kill -0 "$TOVIK_PID" 2>/dev/null || fail "running: the program stopped"
stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "running: exit code $STOP_CODE after SIGTERM"
[ "$(cat "$WORK/running.stderr")" = "Tovik: Restart requested for the reboot time 6:00:03 AM." ] ||
  fail "running: reported: $(cat "$WORK/running.stderr")"
printf '; kept\n[Defaults]\nTime=6:00:03 AM\n' | cmp -s - "$dir/tovik.INI" || fail "running: file changed"
pass "folder made read-only while running: the stored time is still read"
finish

# /etc/localtime rewritten in place twice within one second, TZ unset: the
# file keeps its inode and its mtime's second, which is all the C library
# compares before it reads a zone file again. The program starts at 10:00:00
# UTC with the reboot time 7:00:00 PM (10:00 UTC in Tokyo); the zone becomes
# New York's, a tick reads it, and within the same second of mtime Tokyo's:
# the restart must come in Tokyo's zone. A private mount namespace binds a
# file of the test over /etc/localtime; the machine's own is never touched.
source "$(dirname "$0")/../lib/harness.sh"

zoneinfo=${TZDIR:-/usr/share/zoneinfo}
for zone in Etc/UTC America/New_York Asia/Tokyo; do
  [ -f "$zoneinfo/$zone" ] || fail "tzdata is not installed"
done
if ! unshare -m --propagation private true 2>/dev/null; then
  echo "skipped: no mount namespace for this user"
  exit 0
fi
start_logind
dir=$(install_copy)
printf '[Defaults]\nTime=7:00:00 PM\n' >"$dir/tovik.INI"
cp "$zoneinfo/Etc/UTC" "$dir/zone"

# In place: the same inode, and one mtime for both rewrites.
rewrite() {
  cat "$zoneinfo/$1" >"$dir/zone"
  touch -d @1767225600 "$dir/zone"
}

# unshare and sh exec into the program, so TOVIK_PID is the program's.
start_tovik_at "$dir" 10:00:00 unshare -m --propagation private \
  sh -c 'mount --bind "$1/zone" /etc/localtime && shift && exec env -u TZ "$@"' \
  sh "$dir" -u DISPLAY -u WAYLAND_DISPLAY
sleep 1.5
rewrite America/New_York
sleep 2.2  # two ticks in New York's zone
[ "$(reboot_calls)" -eq 0 ] || fail "restart requested in UTC or New York's zone"
rewrite Asia/Tokyo
wait_for 4 reboots_at_least 1 || fail "no restart: the program kept New York's zone"
pass "the second rewrite within the mtime's second is read"
stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM"
pass "exit code 0 after SIGTERM"
finish

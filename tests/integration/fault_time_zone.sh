# The time zone changed while the program runs, as `timedatectl set-timezone`
# does by replacing /etc/localtime: the next tick uses the new zone. The program
# starts at 10:00:00 UTC with the reboot time 7:00:06 PM, which is 10:00:06 in
# Tokyo (UTC+9, no daylight saving time); the zone becomes Tokyo's after two
# seconds, so the restart must come some seconds later. The machine's own
# /etc/localtime is never touched: TZ names a file in a temporary folder, or a
# private mount namespace has a file bound over /etc/localtime.
source "$(dirname "$0")/../lib/harness.sh"

zoneinfo=${TZDIR:-/usr/share/zoneinfo}
[ -f "$zoneinfo/Asia/Tokyo" ] && [ -f "$zoneinfo/Etc/UTC" ] || fail "tzdata is not installed"
start_logind
zones=$WORK/zones
mkdir -p "$zones"
cp "$zoneinfo/Etc/UTC" "$zones/utc"
cp "$zoneinfo/Asia/Tokyo" "$zones/tokyo"

passed=0
while read -r name; do
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=7:00:06 PM\n' >"$dir/tovik.INI"
  cp "$zones/utc" "$dir/zone"
  clear_calls
  case $name in
    tz_path) start_tovik_at "$dir" 10:00:00 env -u DISPLAY -u WAYLAND_DISPLAY TZ="$dir/zone" ;;
    tz_colon_path)
      start_tovik_at "$dir" 10:00:00 env -u DISPLAY -u WAYLAND_DISPLAY TZ=":$dir/zone" ;;
    etc_localtime)
      # unshare and sh exec into the program, so TOVIK_PID is the program's.
      start_tovik_at "$dir" 10:00:00 unshare -m --propagation private \
        sh -c 'mount --bind "$1/zone" /etc/localtime && shift && exec env -u TZ "$@"' \
        sh "$dir" -u DISPLAY -u WAYLAND_DISPLAY
      ;;
  esac
  sleep 2
  [ "$(reboot_calls)" -eq 0 ] || fail "$name: restart requested in the old zone"
  case $name in
    etc_localtime) nsenter -t "$TOVIK_PID" -m mount --bind "$zones/tokyo" /etc/localtime ;;
    *)
      cp "$zones/tokyo" "$dir/zone.new"
      mv "$dir/zone.new" "$dir/zone"
      ;;
  esac
  wait_for 12 reboots_at_least 1 || fail "$name: no restart in the new zone"
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  passed=$((passed + 1))
done <<'EOF'
tz_path
tz_colon_path
etc_localtime
EOF
echo "$passed passed, 0 failed"

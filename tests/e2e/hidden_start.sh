# Start-up under a real XEmbed tray: the icon docks with its tip and no window
# is mapped; SIGTERM ends the program in order.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

start_docked
read -r ix iy iw ih < <(geometry "$icon")
[ "$iw" -ge 16 ] && [ "$ih" -ge 16 ] || fail "icon of ${iw}x$ih"
pass "icon docked in the tray"

# The window stays hidden: nothing but the icon is mapped for a while.
for _ in $(seq 15); do
  others=$(mapped_windows | grep -vx "$icon tovik" || true)
  [ -z "$others" ] || fail "windows mapped at start: $others"
  sleep 0.1
done
[ "$(settings_time "$dir")" = "6:00:00 AM" ] || fail "settings file: $(cat "$dir/tovik.INI")"
pass "no window at start"

# Resting the pointer on the icon brings up its tip just beside it.
xdotool mousemove --window "$icon" 10 10
wait_for $REACT popup_window >/dev/null || fail "no tip over the icon"
read -r tx ty _ th < <(geometry "$(popup_window)")
[ $((ty - iy - ih)) -le 40 ] && [ "$tx" -le $((ix + iw)) ] || fail "tip at $tx,$ty"
pass "tip shown over the icon"
left=$((tx < ix ? tx : ix))
screenshot tray-tip $((left - 12)) 0 $((SCREEN_W - left + 12)) $((ty + th + 10))

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM"
icons_are 0 || fail "icon left in the tray"
pass "SIGTERM ends the program with exit code 0"
finish

# On the desktop, logind refuses every restart (as for a session that is not the
# active one): exactly one error box captioned "Tovik" for the window, with
# logind's words, while every tick asks again; after OK no other box in that
# window. Then the executable is removed as `apt-get remove` does: the icon
# goes and the program ends with 0.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

REASON="Interactive authentication required."
boxes() { count_named '^Tovik$'; }
boxes_are() { [ "$(boxes)" -eq "$1" ]; }

start_display
start_tray
start_logind
gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
  -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Reboot b "" \
  "raise dbus.exceptions.DBusException('$REASON', name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')" \
  >/dev/null
dir=$(install_copy)
start_tovik "$dir" 05:59:58
wait_for $REACT icon_docked || fail "no icon"
wait_for $REACT boxes_are 1 || fail "no error box for the refusal"
asked=$(reboot_calls)
for _ in $(seq 20); do
  boxes_are 1 || fail "$(boxes) error boxes"
  sleep 0.2
done
[ "$(reboot_calls)" -ge $((asked + 3)) ] || fail "the requests stopped while the box was open"
[ "$(tail -1 "$dir/stderr.log")" = "Tovik: Unable to restart the computer: $REASON" ] ||
  fail "the report: $(cat "$dir/stderr.log")"
pass "one error box for the refusal; requests go on under it"

xdotool key Return
wait_for $REACT boxes_are 0 || fail "Return did not close the box"
asked=$(reboot_calls)
sleep 3
boxes_are 0 || fail "another box in the same window"
[ "$(reboot_calls)" -ge $((asked + 2)) ] || fail "the requests stopped after OK"
pass "after OK no other box in the window, the requests go on"

rm "$dir/tovik.bin"
code=0
wait_for $REACT sh -c "! kill -0 $TOVIK_PID 2>/dev/null" || fail "still running after the removal"
wait "$TOVIK_PID" || code=$?
[ "$code" -eq 0 ] || fail "exit code $code after the removal"
icon_docked && fail "the icon stayed"
[ "$(tail -1 "$dir/stderr.log")" = "Tovik: $dir/tovik.bin has been removed: the program ends." ] ||
  fail "after the removal: $(cat "$dir/stderr.log")"
pass "removed: the icon went, exit 0, one line"
finish

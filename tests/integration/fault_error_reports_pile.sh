# Error reports that keep coming while nobody is there: a different unreadable
# time every second. In the desktop under Xvfb with trayer there is never more
# than one error box; once it is answered, the last report made meanwhile is
# shown, and after that nothing while the text stays the same. Headless, each
# report is written once and nothing of it is kept (the unit tests count that).
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../e2e/lib/desktop.sh"

boxes() {
  count_named '^Tovik$'
}

box_shown() {
  [ "$(boxes)" -ge 1 ]
}

no_box() {
  [ "$(boxes)" -eq 0 ]
}

start_docked
most=0
for second in 1 2 3 4 5 6; do
  printf '[Defaults]\nTime=%d:60:00 AM\n' "$second" >"$dir/tovik.INI"
  for _ in 1 2 3 4 5; do
    n=$(boxes)
    [ "$n" -le "$most" ] || most=$n
    sleep 0.2
  done
done
wait_for $REACT box_shown || fail "no error box"
[ "$most" -eq 1 ] || fail "$most error boxes open at once"
pass "one error box at a time"

xdotool key Return
sleep 1.5
[ "$(boxes)" -eq 1 ] || fail "$(boxes) boxes after the first was answered"
xdotool key Return
wait_for $REACT no_box || fail "the waiting report's box did not close"
sleep 2.5
no_box || fail "a box came back for the same text"
pass "after OK the last waiting report is shown, then nothing more"
rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$TOVIK_PID/status")
echo "resident after the reports: $rss kB"
stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

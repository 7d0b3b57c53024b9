# The real executable, headless, in its reboot window while logind is absent
# from the bus, answers every request with an error, or never answers. The
# program keeps running and asks again on every tick at about one a second,
# but never while a request is still unanswered; it logs the window's first
# request and reports the first failure with the system's words, once. Ticks are counted
# as the Reboot calls that reach the bus, from dbus-monitor's time stamps; the
# bounds are loose on purpose: this shows that the tick does not stall, it
# measures no speed. The program given is built to give a request up after
# ANSWER_BOUND seconds (tests/integration/tools/short_logind_bound.cpp) in place
# of the product's 10 s, so that the silent case need not wait that out.
source "$(dirname "$0")/../lib/harness.sh"

ANSWER_BOUND=2

export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"

mock_call() {
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 "$@" >/dev/null
}

# Runs one program through ten seconds of its window (two bounds and a tick
# when "one_outstanding") and checks the requests: one a tick, or none while one
# is unanswered.
run_window() {
  local name=$1 expect=${2:-every_tick} reason=${3:-} dir monitor pid span=10
  [ "$expect" != one_outstanding ] || span=$((2 * ANSWER_BOUND + 1))
  dir=$(install_copy "$name")
  monitor=$WORK/$name.monitor
  dbus-monitor --system "type='method_call',interface='org.freedesktop.login1.Manager',member='Reboot'" \
    >"$monitor" 2>/dev/null &
  pid=$!
  PIDS+=($pid)
  wait_for 5 grep -q NameLost "$monitor" || fail "$name: dbus-monitor did not start"

  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  wait_for 10 grep -q member=Reboot "$monitor" || fail "$name: no restart request reached the bus"
  sleep "$span"
  kill -0 "$TOVIK_PID" 2>/dev/null || fail "$name: the program stopped"
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  kill "$pid"
  wait "$pid" 2>/dev/null || true

  # Count, mean, largest and smallest gap between requests.
  read -r count mean gap least < <(awk '/member=Reboot/ {
      sub(/.*time=/, ""); t = $1 + 0
      if (n > 0 && t - last > gap) gap = t - last
      if (n > 0 && (n == 1 || t - last < least)) least = t - last
      if (n == 0) first = t
      last = t; n++
    } END { printf "%d %.2f %.2f %.2f\n", n, (n > 1 ? (last - first) / (n - 1) : 0), gap, least }' "$monitor")
  echo "$name: $count requests, $mean s apart on average, largest gap $gap s"
  if [ "$expect" = one_outstanding ]; then
    # Each is given up after the bound; then the next tick asks again.
    [ "$count" -ge 2 ] || fail "$name: the unanswered request was not given up and made again"
    [ "$count" -le 3 ] || fail "$name: $count requests in two bounds and a tick"
    awk -v l="$least" -v b="$ANSWER_BOUND" 'BEGIN { exit !(l >= b - 0.5) }' ||
      fail "$name: a request $least s after the one before, before that was given up"
  else
    [ "$count" -ge 7 ] || fail "$name: only $count requests in about ten seconds of the window"
    awk -v m="$mean" -v g="$gap" 'BEGIN { exit !(m >= 0.6 && m <= 1.6 && g <= 3) }' ||
      fail "$name: ticks slowed: $mean s apart on average, largest gap $gap s"
  fi
  local said="Tovik: Restart requested for the reboot time 6:00:00 AM."
  [ -z "$reason" ] || said+=$'\n'"Tovik: Unable to restart the computer: $reason"
  # The request given up after the bound is reported at the tick after, which
  # may come after the stop.
  [ "$(grep -vx "Tovik: Unable to restart the computer: Connection timed out." "$dir/stderr.log")" = "$said" ] ||
    fail "$name: reported: $(cat "$dir/stderr.log")"
}

# No logind: the bus answers at once that nobody owns the name.
run_window absent every_tick "The name org.freedesktop.login1 was not provided by any .service files."
pass "no logind: the check keeps asking once a second"

# logind refuses every restart.
start_logind
mock_call -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Reboot b "" \
  "raise dbus.exceptions.DBusException('refused', name='org.freedesktop.login1.NotAllowed')"
run_window refused every_tick refused.
grep -q "Reboot raised: .*refused" "$WORK/logind.log" || fail "refused: logind did not refuse"
pass "logind refuses: the check keeps asking once a second"

# logind hangs: the loop never waits for it, and while the one request is
# unanswered no other is made (it is given up after the bound).
mock_call -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Reboot b "" \
  "time.sleep(120)"
run_window silent one_outstanding
pass "logind never answers: one request outstanding, the loop never waits for it"
finish

# A desktop user's copy on a real machine: alice logged in on tty1, bob on tty2,
# Tovik under Xvfb with a tray in alice's session. With bob's session made the
# active one, and again with a block inhibitor of bob's, logind refuses the
# restart: one error box, and one warning in alice's journal, in each window.
# With her session active and nothing in the way, her copy restarts the
# machine; back inside the same minute it does not again, and her journal of
# the boot before has the notice line.
source "$(dirname "$0")/lib.sh"

NOTICE_ID=b61ade550fcc40f499a792a22320387d
WARNING_ID=b8fdb68e87e24997ab849eac01b86f39
REFUSED="Unable to restart the computer: "

vm_init "$1"
vm_boot desktop
vm_wait_up desktop

session_of() {
  vm_ssh desktop "loginctl list-sessions --no-legend | awk '\$3 == \"$1\" { print \$1 }'"
}

sessions_up() {
  [ -n "$(session_of alice)" ] && [ -n "$(session_of bob)" ]
}

state_of() {
  vm_ssh desktop "loginctl show-session -P State $1"
}

# The program's windows on alice's display named "Tovik": its error boxes (the
# main window has a longer title, the icon none).
boxes() {
  vm_ssh desktop 'export DISPLAY=:1
    for w in $(xdotool search --onlyvisible --classname tovik 2>/dev/null); do
      xdotool getwindowname "$w"; done | grep -cx Tovik' || true
}

icon_docked() {
  vm_ssh desktop 'DISPLAY=:1 xdotool search --classname tovik' >/dev/null 2>&1
}

box_shown() {
  [ "$(boxes)" -ge 1 ]
}

no_box() {
  [ "$(boxes)" -eq 0 ]
}

# Refusal warnings in alice's own journal (read as alice) since the epoch $1.
warnings_since() {
  vm_ssh desktop "runuser -u alice -- journalctl --user --no-pager -q -o cat --since=@$1 \
    -p warning..warning MESSAGE_ID=$WARNING_ID"
}

warned_since() {
  [ -n "$(warnings_since "$1")" ]
}

close_box() {
  vm_ssh desktop 'export DISPLAY=:1
    for w in $(xdotool search --onlyvisible --name "^Tovik$"); do
      xdotool windowfocus --sync "$w" key Return; done' || fail "could not press OK"
  vm_wait_for 20 "the error box did not close" no_box
}

# One refused window: a time a few seconds ahead, then requests refused for ten
# seconds, one at each tick; one box and one warning throughout. Prints the
# warning.
refused_window() {
  local at warnings calls
  at=$(tovik_time_ahead desktop 5)
  # Every Reboot call on the system bus, from now until ten seconds into the window.
  vm_ssh desktop "setsid -f timeout 16 busctl monitor --system \
    --match=type=method_call,interface=org.freedesktop.login1.Manager,member=Reboot \
    >/var/tmp/reboot-calls.log 2>&1 </dev/null"
  tovik_store_time desktop "$at" >/dev/null
  vm_wait_clock desktop "$at" 1
  vm_wait_for 30 "no error box for the refusal ($1)" box_shown
  vm_wait_for 30 "no warning in alice's journal ($1)" warned_since "$at"
  vm_wait_clock desktop "$at" 12
  [ "$(boxes)" -eq 1 ] || fail "$(boxes) error boxes after ten refused requests ($1)"
  warnings=$(warnings_since "$at")
  [ "$(wc -l <<<"$warnings")" -eq 1 ] || fail "warnings in one window ($1): $warnings"
  [[ "$warnings" == "$REFUSED"* ]] || fail "warning ($1): $warnings"
  [ "$(vm_boots desktop)" -eq 1 ] || fail "restarted although refused ($1)"
  # Still asked at every tick: an inhibitor may go within the minute.
  calls=$(vm_ssh desktop 'grep -c "Member=Reboot" /var/tmp/reboot-calls.log' || true)
  [ "${calls:-0}" -ge 8 ] || fail "$calls restart requests in the first ten seconds of the window ($1)"
  echo "($1: $calls requests in the window's first ten seconds)" >&2
  # The window is still open: out of it before anything changes what logind says.
  store_far_time
  echo "$warnings"
}

# A time half a day away; the copy reads it at its next tick.
store_far_time() {
  local now
  now=$(vm_now desktop)
  tovik_store_time desktop $((${now%.*} + 43200)) >/dev/null
  sleep 2
}

vm_wait_for 120 "no sessions of alice and bob" sessions_up
alice=$(session_of alice)
bob=$(session_of bob)
[ "$(state_of "$alice")" = active ] || fail "alice's session is $(state_of "$alice") at boot"

# Far from the window until everything is set up.
store_far_time
vm_ssh desktop 'touch ~alice/desktop.go'
vm_wait_for 180 "alice's copy did not dock its icon" icon_docked
vm_ssh desktop "grep -q 'session-$alice.scope' /proc/\$(pgrep -u alice -x tovik)/cgroup" ||
  fail "alice's copy is not in her session"
no_box || fail "an error box at start"

# Bob's session made the active one: alice's is then only online.
vm_ssh desktop "loginctl activate $bob"
[ "$(state_of "$alice")" = online ] || fail "alice's session is $(state_of "$alice") after bob's activation"
warning=$(refused_window "bob's session active")
echo "another session active: $warning"
[ "$warning" = "${REFUSED}Interactive authentication required." ] || fail "warning: $warning"
pass "another user's session active: refused, one box, one warning in alice's journal"
close_box

# Alice's session active again, and a block inhibitor held by bob.
vm_ssh desktop "loginctl activate $alice"
[ "$(state_of "$alice")" = active ] || fail "alice's session is not active again"
# Held in bob's session, as a program of his would (outside a session polkit
# denies it).
vm_ssh desktop "echo 'exec systemd-inhibit --what=shutdown --mode=block --who=bob --why=vm-test \
  sleep 600' >~bob/session.run"
inhibited() {
  vm_ssh desktop 'systemd-inhibit --list --no-legend --no-pager' | grep -q vm-test
}
vm_wait_for 30 "bob's inhibitor is not there" inhibited
warning=$(refused_window "bob's inhibitor")
echo "another user's block inhibitor: $warning"
# What Debian 12's logind answers when two polkit checks are needed (another
# user's session and the inhibitor).
[ "$warning" = "${REFUSED}Stale file handle." ] || fail "warning: $warning"
pass "another user's block inhibitor: refused, one box, one warning in alice's journal"
close_box
vm_ssh desktop 'pkill -u bob -x systemd-inhibit' || fail "bob's inhibitor did not end"
vm_wait_for 30 "bob's inhibitor is still there" eval '! inhibited'

# Nothing in the way: alice's copy restarts the machine. Her desktop comes back
# at her next login, inside the same minute (a machine slowed down by others
# beside it may come back too late for that: then once more). Waits for boot
# $1; sets at, text, back.
restart_at_stored_time() {
  local delay
  at=$(tovik_time_ahead desktop 10)
  text=$(tovik_store_time desktop "$at")
  vm_wait_boots desktop "$1" 240
  delay=$(tovik_restart_delay desktop "$at")
  echo "restart requested by alice's copy: $delay s after $text"
  awk -v d="$delay" 'BEGIN { exit !(d >= 0 && d <= 3) }' ||
    fail "logind began the restart $delay s after the stored time"
  pass "alice's copy restarted the machine $delay s after the stored time"
  vm_wait_for 90 "alice's copy did not start again after the restart" icon_docked
  back=$(vm_now desktop)
  back=${back%.*}
  echo "alice's copy docked again $((back - at)) s after the stored time"
}

restart_at_stored_time 2
if [ "$back" -ge $((at + 58)) ]; then
  echo "back after the window: once more"
  restart_at_stored_time 3
fi
[ "$back" -lt $((at + 58)) ] || fail "alice's copy was not running again inside the minute, twice"
boots=$(vm_boots desktop)
vm_wait_clock desktop "$at" 62
[ "$(vm_boots desktop)" -eq "$boots" ] || fail "restarted again inside the same minute"
no_box || fail "an error box after the restart"
pass "back inside the same minute, no second restart"

notices=$(vm_ssh desktop "runuser -u alice -- journalctl --user --no-pager -q -o cat -b -1 \
  -p notice..notice MESSAGE_ID=$NOTICE_ID")
echo "$notices" | grep -qxF "Restart requested for the reboot time $text." ||
  fail "alice's journal of the boot before lacks the notice line: $notices"
[ "$(grep -cxF "Restart requested for the reboot time $text." <<<"$notices")" -eq 1 ] ||
  fail "the notice line more than once: $notices"
pass "alice's journal of the boot before has the notice line, once"
echo "passed: $PASSED"

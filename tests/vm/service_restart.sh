# The headless service on a real machine: it restarts the machine within about
# 2 s of the stored time, and back inside the same minute it does not again; the
# journal of the boot before shows the notice line. Run as a dedicated user
# without a polkit rule, the restart is refused and the journal has the warning,
# once in the window. The unit starts it again after any end but a stop.
source "$(dirname "$0")/lib.sh"

NOTICE_ID=b61ade550fcc40f499a792a22320387d
WARNING_ID=b8fdb68e87e24997ab849eac01b86f39

vm_init "$1"
vm_boot service
vm_wait_up service

# A restart at a time 20 s ahead, waited for as boot $1; sets at, text, back.
restart_at_stored_time() {
  local delay
  at=$(tovik_time_ahead service 20)
  text=$(tovik_store_time service "$at")
  vm_ssh service 'systemctl enable tovik-headless.service && systemctl restart tovik-headless.service' \
    >/dev/null 2>&1 || fail "the service did not start"
  vm_wait_boots service "$1" 240
  delay=$(tovik_restart_delay service "$at")
  echo "restart requested by the service: $delay s after $text"
  awk -v d="$delay" 'BEGIN { exit !(d >= 0 && d <= 3) }' ||
    fail "logind began the restart $delay s after the stored time"
  pass "the service restarted the machine $delay s after the stored time"
  back=$(vm_ssh service 'systemctl show -P ActiveEnterTimestamp --timestamp=unix tovik-headless.service')
  back=${back#@}
  [ -n "$back" ] || fail "the service is not running after the restart"
  echo "the service ran again $((back - at)) s after the stored time"
}

# The service must be back before the window ends, so that the boot-time guard
# is what keeps it from restarting again. A machine slowed down by others
# beside it may come back too late for that: then once more.
restart_at_stored_time 2
if [ "$back" -ge $((at + 58)) ]; then
  echo "back after the window: once more"
  restart_at_stored_time 3
fi
[ "$back" -lt $((at + 58)) ] || fail "the service was not running again inside the minute, twice"
boots=$(vm_boots service)
vm_wait_clock service "$at" 62
[ "$(vm_boots service)" -eq "$boots" ] || fail "restarted again inside the same minute"
pass "back inside the same minute, no second restart"

notices=$(vm_journal service -b -1 -u tovik-headless.service -p notice..notice "MESSAGE_ID=$NOTICE_ID")
[ "$notices" = "Restart requested for the reboot time $text." ] ||
  fail "notice lines of the boot before: '$notices'"
[ -z "$(vm_journal service -b 0 "MESSAGE_ID=$NOTICE_ID")" ] || fail "a restart requested after the boot"
pass "the journal of the boot before has the notice line, once"
# For the record: the unit as installed, on the running systemd.
vm_ssh service 'systemd-analyze security --no-pager tovik-headless.service | tail -n 1'

# The same service as a user of its own: logind asks polkit, which wants a
# password nobody can give.
vm_ssh service 'useradd --system --no-create-home --shell /usr/sbin/nologin tovikd &&
  mkdir -p /etc/systemd/system/tovik-headless.service.d &&
  printf "[Service]\nUser=tovikd\n" >/etc/systemd/system/tovik-headless.service.d/user.conf &&
  systemctl daemon-reload' || fail "no dedicated user for the service"
at=$(tovik_time_ahead service 8)
tovik_store_time service "$at" >/dev/null
vm_ssh service 'systemctl restart tovik-headless.service' || fail "the service did not start as tovikd"
vm_wait_clock service "$at" 12
warnings=$(vm_journal service -b 0 -u tovik-headless.service -p warning..warning "MESSAGE_ID=$WARNING_ID")
echo "the service as tovikd: $warnings"
[ "$warnings" = "Unable to restart the computer: Interactive authentication required." ] ||
  fail "warnings after the refusal: '$warnings'"
[ "$(vm_journal service -b 0 -u tovik-headless.service -p warning | grep -c 'Unable to restart')" -eq 1 ] ||
  fail "journalctl -p warning does not show the refusal once"
[ "$(vm_boots service)" -eq "$boots" ] || fail "restarted although refused"
vm_ssh service 'systemctl is-active --quiet tovik-headless.service' || fail "the service ended after the refusal"
pass "refused for a dedicated user: one warning in the journal, no restart"

# Any end but a stop starts it again: SIGHUP ends it with 0, as at a session end.
restarts() {
  vm_ssh service 'systemctl show -P NRestarts tovik-headless.service'
}
started_again() {
  [ "$(restarts)" -gt "$before" ] && vm_ssh service 'systemctl is-active --quiet tovik-headless.service'
}
before=$(restarts)
vm_ssh service 'systemctl kill -s HUP tovik-headless.service'
vm_wait_for 30 "the service was not started again after SIGHUP" started_again
vm_ssh service 'systemctl stop tovik-headless.service'
sleep 12
state=$(vm_ssh service 'systemctl is-active tovik-headless.service' || true)
[ "$state" = inactive ] || fail "the service is $state after systemctl stop"
pass "started again after SIGHUP, not after systemctl stop"
echo "passed: $PASSED"

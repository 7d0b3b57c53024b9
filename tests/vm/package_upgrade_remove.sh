# The package on a real machine whose clock is set just after 6:00 AM, the time
# a copy falls back to when it cannot read its settings. An upgrade with
# dpkg -i while the service runs keeps the stored time and restarts nothing;
# apt-get remove while a desktop copy runs ends that copy (exit 0, one line
# saying why) before dpkg removes the settings link it reads, and restarts
# nothing.
source "$(dirname "$0")/lib.sh"

NOTICE_ID=b61ade550fcc40f499a792a22320387d
REFUSED_ID=b8fdb68e87e24997ab849eac01b86f39
REMOVED_ID=bf3566212f964b83be41a903deda7748

vm_init "$1"
vm_boot packages

# The same package under a higher version, so that dpkg replaces every file.
version=$(dpkg-deb -f "$VM_IMAGE_DIR/tovik.deb" Version)
dpkg-deb -R "$VM_IMAGE_DIR/tovik.deb" "$VM_WORK/upgrade"
sed -i "s/^Version: .*/Version: $version+1/" "$VM_WORK/upgrade/DEBIAN/control"
dpkg-deb -b "$VM_WORK/upgrade" "$VM_WORK/tovik-upgrade.deb" >/dev/null

vm_wait_up packages
vm_copy packages "$VM_WORK/tovik-upgrade.deb" /var/tmp/tovik-upgrade.deb || fail "could not copy the package"

icon_docked() {
  vm_ssh packages 'DISPLAY=:1 xdotool search --classname tovik' >/dev/null 2>&1
}

copy_pid() {
  vm_ssh packages 'pgrep -u alice -x tovik' || true
}

service_pid() {
  vm_ssh packages 'systemctl show -P MainPID tovik-headless.service'
}

# The guest's clock just after 6:00:00 AM: the machine booted long before this
# window, so a copy that read the default time even once would restart it.
in_six_window() {
  vm_ssh packages 'date -s 06:00:01' >/dev/null || fail "could not set the guest's clock"
}

# Fails with the journal's lines when a copy asked for a restart in this boot
# (a refused one too: APT holds a lock against restarts while dpkg runs).
no_restart_requested() {
  local lines
  lines=$(vm_ssh packages "journalctl -b 0 --no-pager -q -o short-precise \
    MESSAGE_ID=$NOTICE_ID + MESSAGE_ID=$REFUSED_ID") || fail "no journal"
  [ -z "$lines" ] || fail "a restart was requested $1:"$'\n'"$lines"
}

# Ticks enough for any copy to act on what it read, still inside the window.
settle() {
  local clock
  sleep 5
  clock=$(vm_ssh packages 'date +%H%M' 2>/dev/null) || clock=
  [ -n "$clock" ] && [ "$(vm_boots packages)" -eq 1 ] ||
    fail "the machine restarts (or stopped answering) after the package run"
  [ "$clock" = 0600 ] || fail "the package run took the window's whole minute"
}

now=$(vm_now packages)
stored=$(tovik_store_time packages $((${now%.*} / 86400 * 86400 + 19 * 3600 + 15 * 60)))
[ "$stored" = "7:15:00 PM" ] || fail "stored $stored"
vm_ssh packages 'systemctl enable --now tovik-headless.service' >/dev/null 2>&1 ||
  fail "the service did not start"
vm_ssh packages 'touch ~alice/desktop.go'
vm_wait_for 180 "alice's copy did not dock its icon" icon_docked
copy=$(copy_pid)
service=$(service_pid)
[ -n "$copy" ] && [ "$service" != 0 ] || fail "not running: copy '$copy', service '$service'"

in_six_window
started=$SECONDS
vm_ssh packages 'DEBIAN_FRONTEND=noninteractive dpkg -i /var/tmp/tovik-upgrade.deb' >"$VM_WORK/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(cat "$VM_WORK/dpkg.log")"
echo "dpkg -i took $((SECONDS - started)) s"
settle
[ "$(vm_ssh packages "dpkg-query -W -f '\${Version}' tovik")" = "$version+1" ] || fail "not upgraded"
[ "$(vm_ssh packages 'cat /etc/tovik/tovik.INI')" = "$(printf '[Defaults]\nTime=7:15:00 PM')" ] ||
  fail "settings after the upgrade: $(vm_ssh packages 'cat /etc/tovik/tovik.INI')"
[ "$(vm_boots packages)" -eq 1 ] || fail "the machine restarted during the upgrade"
no_restart_requested "during the upgrade"
new_service=$(service_pid)
[ "$new_service" != 0 ] && [ "$new_service" != "$service" ] ||
  fail "the service was not restarted onto the new program (pid $service, now $new_service)"
[ "$(copy_pid)" = "$copy" ] || fail "alice's copy did not keep running through the upgrade"
pass "dpkg -i of a higher version while the service runs: time kept, service restarted, no restart"

# dpkg removes the settings link well before the program (120 ms under
# emulation): a copy that still ran then would read no file, the default time.
# Whether one ran is seen when the link goes, looked for every 10 ms.
vm_ssh packages 'setsid -f sh -c "while [ -L /usr/lib/tovik/tovik.INI ]; do sleep 0.01; done
  pgrep -x \"tovik|tovik.bin\" >/run/tovik-at-link-removal" </dev/null >/dev/null 2>&1'
in_six_window
vm_ssh packages 'DEBIAN_FRONTEND=noninteractive apt-get remove -y tovik' >"$VM_WORK/apt.log" 2>&1 ||
  fail "apt-get remove: $(cat "$VM_WORK/apt.log")"
settle
[ "$(vm_boots packages)" -eq 1 ] || fail "the machine restarted after the removal"
no_restart_requested "during the removal"
[ -z "$(copy_pid)" ] || fail "alice's copy still runs after the removal"
[ "$(vm_ssh packages 'cat ~alice/tovik.exit')" = 0 ] ||
  fail "alice's copy ended with '$(vm_ssh packages 'cat ~alice/tovik.exit')'"
removed=$(vm_ssh packages "runuser -u alice -- journalctl --user --no-pager -q -o cat MESSAGE_ID=$REMOVED_ID")
echo "alice's copy: $removed"
[ "$removed" = "/usr/lib/tovik/tovik.bin has been removed: the program ends." ] ||
  fail "alice's journal after the removal: '$removed'"
at_link=$(vm_ssh packages 'cat /run/tovik-at-link-removal') || fail "the link was not seen to go"
[ -z "$at_link" ] || fail "copies still ran when dpkg removed the settings link: $at_link"
vm_ssh packages '! systemctl is-active --quiet tovik-headless.service' || fail "the service still runs"
pass "apt-get remove with a desktop copy running: the copy ends with 0 and says why, no restart"
echo "passed: $PASSED"

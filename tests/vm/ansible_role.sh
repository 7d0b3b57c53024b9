#!/usr/bin/env bash
# The Ansible role against real machines: two guests booted from the image,
# reached over ssh on forwarded ports of 127.0.0.1 with an inventory made here.
# The role installs the package and turns the headless service on; a second run
# changes nothing; a time the program would not act on is refused and the file
# stays as it was; check mode changes nothing; and with the guests' clocks a
# little before their staggered times, each restarts at its own time, once.
#
# Arguments: image folder (made by image.sh), source tree.
source "$(dirname "$0")/lib.sh"

IMAGE_DIR=$1
SRC=$2
ROLE_DIR=$SRC/deploy/ansible
command -v ansible-playbook >/dev/null || { echo "SKIP: no ansible-playbook"; exit 77; }
vm_init "$IMAGE_DIR"

# Two inventory names whose shares of a 40 s window lie apart.
HOSTS=(kiosk-a kiosk-b)
WINDOW=40
for host in "${HOSTS[@]}"; do vm_boot "$host"; done
for host in "${HOSTS[@]}"; do vm_wait_up "$host"; done
# The image has the package; the role is to install it.
for host in "${HOSTS[@]}"; do
  vm_ssh "$host" 'dpkg --purge tovik >/dev/null && ! test -e /etc/tovik'
done
pass "two machines up, the package purged"

inventory=$VM_WORK/inventory
{
  echo "[fleet]"
  for host in "${HOSTS[@]}"; do
    echo "$host ansible_host=127.0.0.1 ansible_port=$(vm_port "$host")"
  done
  echo "[fleet:vars]"
  echo "ansible_user=root"
  echo "ansible_ssh_private_key_file=$VM_KEY"
  echo "ansible_ssh_common_args='-o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o IdentitiesOnly=yes'"
  echo "ansible_python_interpreter=/usr/bin/python3"
} >"$inventory"
cat >"$VM_WORK/play.yml" <<PLAY
- hosts: fleet
  gather_facts: false
  roles:
    - role: $ROLE_DIR/roles/tovik
PLAY
deb=$(ls "$IMAGE_DIR"/tovik.deb)
# Extra variables go as JSON: in key=value form "1:05:00 PM" ends at its space
# and the role gets 1:05:00, five past one in the morning.
export ANSIBLE_PIPELINING=1 ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=0 ANSIBLE_RETRY_FILES_ENABLED=0
# Runs the play with extra variables; its output in $VM_WORK/last.log.
play() {
  local status=0
  timeout -k 10 600 ansible-playbook -i "$inventory" "$VM_WORK/play.yml" -e "tovik_deb=$deb" "$@" \
    >"$VM_WORK/last.log" 2>&1 || status=$?
  return $status
}
# "changed=N" of one host in the play's recap.
changed_of() {
  sed -n "s/^$1 *: .*changed=\([0-9]*\).*/\1/p" "$VM_WORK/last.log"
}
show() {
  cat "$VM_WORK/last.log" >&2
}

# Each host's time from the role's own stagger.
staggered() {
  /usr/bin/python3 - "$ROLE_DIR/roles/tovik/filter_plugins" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from tovik_time import tovik_staggered_time
print(tovik_staggered_time(sys.argv[2], sys.argv[3], int(sys.argv[4])))
PY
}
clock() { LC_ALL=C date -u -d "@$1" '+%-I:%M:%S %p'; }

# Check mode on new machines: it reports what it would do and does nothing.
play --check -e '{"tovik_reboot_time": "4:00:00 AM"}' || { show; fail "check mode on new machines failed"; }
for host in "${HOSTS[@]}"; do
  vm_ssh "$host" '! dpkg -s tovik >/dev/null 2>&1' || fail "$host: check mode installed the package"
done
pass "check mode on new machines changes nothing"

# Install, the service on, a staggered time far from now.
play -e '{"tovik_reboot_time": "4:00:00 AM"}' -e "tovik_stagger_seconds=$WINDOW" || { show; fail "first run failed"; }
for host in "${HOSTS[@]}"; do
  want=$(staggered "4:00:00 AM" "$host" "$WINDOW")
  got=$(vm_ssh "$host" "sed -n 's/^Time=//p' /etc/tovik/tovik.INI")
  [ "$got" = "$want" ] || fail "$host: Time=$got, not $want"
  vm_ssh "$host" 'systemctl is-enabled --quiet tovik-headless && systemctl is-active --quiet tovik-headless' ||
    fail "$host: the headless service is not enabled and running"
  pass "$host: installed, the service running, Time=$got"
done
[ "$(vm_ssh kiosk-a "sed -n 's/^Time=//p' /etc/tovik/tovik.INI")" != \
  "$(vm_ssh kiosk-b "sed -n 's/^Time=//p' /etc/tovik/tovik.INI")" ] || fail "both hosts got the same time"

# The same again: nothing changes.
started=$SECONDS
play -e '{"tovik_reboot_time": "4:00:00 AM"}' -e "tovik_stagger_seconds=$WINDOW" || { show; fail "second run failed"; }
run_seconds=$((SECONDS - started))
for host in "${HOSTS[@]}"; do
  [ "$(changed_of "$host")" = 0 ] || { show; fail "$host: the second run changed something"; }
done
pass "the second run changes nothing (${run_seconds} s)"

# A time the program would not act on: refused, the file as it was.
before=$(vm_ssh kiosk-a 'sha256sum /etc/tovik/tovik.INI')
if play -e '{"tovik_reboot_time": "6:60:00 AM"}'; then show; fail "a bad time was accepted"; fi
grep -q "is not a valid date and time" "$VM_WORK/last.log" || { show; fail "the refusal does not say why"; }
[ "$(vm_ssh kiosk-a 'sha256sum /etc/tovik/tovik.INI')" = "$before" ] || fail "the refused run changed the file"
pass "a bad time is refused with the program's reason; the file stays"

# Restart times a little ahead of the guests' clocks (the guest runs UTC): the
# play itself takes about run_seconds, then each restarts at its own second.
base=$(tovik_time_ahead kiosk-a $((run_seconds * 2 + 30)))
play -e "{\"tovik_reboot_time\": \"$(clock "$base")\"}" -e "tovik_stagger_seconds=$WINDOW" ||
  { show; fail "the run that sets the restart time failed"; }
declare -A due
for host in "${HOSTS[@]}"; do
  at=$(staggered "$(clock "$base")" "$host" "$WINDOW")
  got=$(vm_ssh "$host" "sed -n 's/^Time=//p' /etc/tovik/tovik.INI")
  [ "$got" = "$at" ] || fail "$host: Time=$got, not $at"
  # Seconds of the day to the epoch of this day (the guest is on UTC).
  secs=$(/usr/bin/python3 -c "import sys; sys.path.insert(0, '$ROLE_DIR/roles/tovik/filter_plugins'); from tovik_time import seconds_of_day; print(seconds_of_day('$at'))")
  due[$host]=$((base - base % 86400 + secs))
  [ "${due[$host]}" -ge "$base" ] || due[$host]=$((due[$host] + 86400))
  now=$(vm_now "$host")
  [ "${due[$host]}" -gt "${now%.*}" ] || fail "$host: its time $at had passed when the play ended"
done
for host in "${HOSTS[@]}"; do
  vm_wait_boots "$host" 2 $((due[$host] - $(date +%s) + 180))
done
for host in "${HOSTS[@]}"; do
  delay=$(tovik_restart_delay "$host" "${due[$host]}")
  awk -v d="$delay" 'BEGIN { exit !(d >= 0 && d < 5) }' ||
    fail "$host: restarted $delay s after its time"
  pass "$host: restarted $delay s after its own time $(clock "${due[$host]}")"
done
# Once: back up inside the minute, no second restart.
latest=${due[kiosk-a]}
[ "${due[kiosk-b]}" -le "$latest" ] || latest=${due[kiosk-b]}
vm_wait_clock kiosk-a $((latest + 61)) 2
for host in "${HOSTS[@]}"; do
  [ "$(vm_boots "$host")" -eq 2 ] || fail "$host: restarted again in the same minute"
done
pass "each restarted once"
echo "$PASSED passed, 0 failed"

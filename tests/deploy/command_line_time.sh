#!/usr/bin/env bash
# A reboot time given on the command line in key=value form loses its AM/PM at
# the space; the role refuses it before it touches a host, and takes the same
# time given as JSON or in 24-hour form. The play runs in check mode against
# this machine with a package file that does not exist, so that the tasks after
# the checks fail at the copy without changing anything.
#
# Argument: the role's folder.
set -euo pipefail
ROLE=$(cd "$1" && pwd)
command -v ansible-playbook >/dev/null || { echo "SKIP: no ansible-playbook"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/play.yml" <<PLAY
- hosts: localhost
  gather_facts: false
  roles:
    - role: $ROLE
PLAY
export ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_LOCAL_TEMP=$work/tmp ANSIBLE_REMOTE_TEMP=$work/tmp
CHECK="Refuse a reboot time cut short at its space on the command line"
failed=0
# extra variables | refused (1) or taken (0)
while IFS='|' read -r vars refused; do
  ansible-playbook -i localhost, -c local --check "$work/play.yml" \
    -e "tovik_deb=$work/none.deb" -e "$vars" >"$work/out" 2>&1 || true
  verdict=$(sed -n "/$CHECK/{n;p;q}" "$work/out")
  if [ "$refused" = 1 ]; then
    case $verdict in
    fatal:*'pass it as JSON'*'"tovik_reboot_time\": \"5:00:00 '[Pp][Mm]'\"'*) echo "ok: refused: $vars" ;;
    *) echo "FAIL: not refused with the JSON form to use: $vars"; cat "$work/out"; failed=1 ;;
    esac
  else
    case $verdict in
    ok:*) echo "ok: taken: $vars" ;;
    *) echo "FAIL: refused: $vars"; cat "$work/out"; failed=1 ;;
    esac
  fi
done <<'CASES'
tovik_reboot_time=5:00:00 PM|1
tovik_reboot_time=5:00:00 pm|1
{"tovik_reboot_time": "5:00:00 PM"}|0
tovik_reboot_time=17:00:00|0
CASES
exit $failed

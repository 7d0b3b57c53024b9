# The real executable, headless, while logind refuses every restart as a real one
# does for a session that is not the active one: each tick of the window asks
# again, the window's first request is logged once and the refusal is reported
# once with logind's own words. On standard error, and, when standard error is
# the journal (JOURNAL_STREAM), as journal records with priorities and the
# program's MESSAGE_IDs: there a stand-in for journald's socket, bound in a
# private mount namespace, reads them.
# The journal's socket is always /run/systemd/journal/socket: the whole test runs
# in a mount namespace of its own, where a tmpfs over /run/systemd holds the
# stand-in's.
if [ -z "${TOVIK_JOURNAL_NS:-}" ] && unshare -m true 2>/dev/null; then
  export TOVIK_JOURNAL_NS=1
  exec unshare -m --propagation private bash "$0" "$@"
fi
source "$(dirname "$0")/../lib/harness.sh"

NOTICE_ID=b61ade550fcc40f499a792a22320387d
REFUSED_ID=b8fdb68e87e24997ab849eac01b86f39
REASON="Interactive authentication required."

start_logind
gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
  -m org.freedesktop.DBus.Mock.AddMethod org.freedesktop.login1.Manager Reboot b "" \
  "raise dbus.exceptions.DBusException('$REASON', name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')" \
  >/dev/null

# The journal stand-in, where a private mount namespace is to be had.
records=$WORK/journal.records
: >"$records"
if [ -n "${TOVIK_JOURNAL_NS:-}" ]; then
  mount -t tmpfs tmpfs /run/systemd
  mkdir /run/systemd/journal
  $PY "$(dirname "$0")/../lib/journal_socket.py" /run/systemd/journal/socket "$records" &
  PIDS+=($!)
  wait_for 5 grep -q ready "$records" || fail "the journal stand-in did not start"
fi

# Side by side from 05:59:58 through about eight seconds of the window: a copy
# with standard error on a file, one with a JOURNAL_STREAM inherited from
# elsewhere (not this standard error: no journal), and one whose standard error
# is the stream JOURNAL_STREAM names (start_tovik_at opens the file again, which
# keeps its inode).
copies=(plain inherited)
[ -z "${TOVIK_JOURNAL_NS:-}" ] || copies+=(journal)
declare -A pid
clear_calls
for name in "${copies[@]}"; do
  dir=$(install_copy "$name")
  : >"$dir/stderr.log"
  case $name in
    plain) stream=() ;;
    inherited) stream=(JOURNAL_STREAM=1:1) ;;
    journal) stream=(JOURNAL_STREAM="$(stat -c '%d:%i' "$dir/stderr.log")") ;;
  esac
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY "${stream[@]}"
  pid[$name]=$TOVIK_PID
done
wait_for 10 reboots_at_least 1 || fail "no restart request reached logind"
sleep 8
for name in "${copies[@]}"; do
  stop_with TERM "${pid[$name]}"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
done
calls=$(reboot_calls)
[ "$calls" -ge $((7 * ${#copies[@]})) ] ||
  fail "$calls requests from ${#copies[@]} copies in about eight seconds of the window"

expected="Tovik: Restart requested for the reboot time 6:00:00 AM.
Tovik: Unable to restart the computer: $REASON"
[ "$(cat "$WORK/plain/stderr.log")" = "$expected" ] ||
  fail "standard error: $(cat "$WORK/plain/stderr.log")"
pass "refused: one notice and one report with logind's reason on standard error"
[ "$(cat "$WORK/inherited/stderr.log")" = "$expected" ] ||
  fail "inherited JOURNAL_STREAM: $(cat "$WORK/inherited/stderr.log")"
pass "a JOURNAL_STREAM that names another stream leaves the lines on standard error"
pass "$calls requests from ${#copies[@]} copies: every tick asks"

# --- The journal ------------------------------------------------------------
[ -n "${TOVIK_JOURNAL_NS:-}" ] || {
  echo "SKIP: no private mount namespace here; the journal records are not checked"
  finish
  exit 0
}
[ ! -s "$WORK/journal/stderr.log" ] ||
  fail "journal: standard error got: $(cat "$WORK/journal/stderr.log")"
# The records as "PRIORITY MESSAGE_ID SYSLOG_IDENTIFIER MESSAGE", one a line.
journal_summary() {
  $PY - "$records" <<'PY'
import json, sys
for line in open(sys.argv[1]):
    if line.startswith("{"):
        r = json.loads(line)
        print(r.get("PRIORITY"), r.get("MESSAGE_ID", "-"), r.get("SYSLOG_IDENTIFIER"), r.get("MESSAGE"))
PY
}
summary=$(journal_summary)
expected="5 $NOTICE_ID tovik.bin Restart requested for the reboot time 6:00:00 AM.
4 $REFUSED_ID tovik.bin Unable to restart the computer: $REASON"
[ "$summary" = "$expected" ] || fail "journal records:
$summary"
pass "journal: one notice (priority 5) and one warning (priority 4) with their MESSAGE_IDs"

# An unreadable time: an error (priority 3), once while it lasts.
: >"$records"
dir=$(install_copy journal_error)
printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
: >"$dir/stderr.log"
start_tovik_at "$dir" 10:00:00 env -u DISPLAY -u WAYLAND_DISPLAY \
  JOURNAL_STREAM="$(stat -c '%d:%i' "$dir/stderr.log")"
wait_for 5 grep -q MESSAGE "$records" || fail "journal: no record of the unreadable time"
sleep 2
stop_with TERM "$TOVIK_PID"
[ "$(journal_summary)" = "3 - tovik.bin '6:60:00 AM' is not a valid date and time." ] ||
  fail "journal records of the unreadable time: $(journal_summary)"
[ ! -s "$dir/stderr.log" ] || fail "journal: standard error got: $(cat "$dir/stderr.log")"
pass "journal: an unreadable time is one record at priority 3"
finish

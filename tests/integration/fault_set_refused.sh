# "Set" in a copy run by root, under Xvfb with trayer, against what another
# user of the machine can do to the settings file: hold flock(LOCK_EX) on it
# (anyone who may read it may), or replace it, in a folder their group may
# write, with a link to a root-only file. "Set" gives the error box and goes
# on; the root-only file, and the files beside it, stay as they were. A link
# of root's own there is written through as before. Needs root, for the
# throwaway member.
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null; then
  echo "skipped: needs root and useradd"
  exit 0
fi
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../e2e/lib/desktop.sh"

member=tvkm$$
group=tvkg$$
groupadd "$group"
useradd -M -N -g "$group" -d /nonexistent -s /usr/sbin/nologin "$member"
trap 'userdel "$member" 2>/dev/null; groupdel "$group" 2>/dev/null; e2e_cleanup' EXIT

HOUR_FIELD="15 69"
SET_BUTTON="162 67"

boxes() {
  count_named '^Tovik$'
}
box_shown() {
  [ "$(boxes)" -ge 1 ]
}
no_box() {
  [ "$(boxes)" -eq 0 ]
}
close_box() {
  xdotool key Return
  wait_for $REACT no_box || fail "$1: the box did not close"
}
press_set() {
  click_form "$FORM" $HOUR_FIELD
  xdotool key ctrl+a
  xdotool type "$1"
  click_form "$FORM" $SET_BUTTON
}

chmod 755 "$WORK"
start_docked
chmod 755 "$dir"
ini=$dir/tovik.INI
wait_for $REACT test -s "$ini" || fail "no settings file"
victim=$WORK/victim
mkdir "$victim"
printf '[Defaults]\nTime=10:30:00 AM\nroot-only=1\n' >"$victim/secret"
chmod 600 "$victim/secret"
: >"$victim/.secret.Ab12Cd"
printf '[Defaults]\nTime=10:30:00 AM\n' >"$victim/readable"
open_form "$icon"
hour=1
while read -r name; do
  printf '[Defaults]\nTime=10:30:00 AM\n' >"$ini.new" && mv "$ini.new" "$ini"
  chmod 644 "$ini"
  case $name in
    lock_held_by_another_user)
      # One process that opens the file for reading and holds the lock: killing
      # it releases the lock and leaves nothing behind.
      setpriv --reuid=65534 --regid=65534 --clear-groups "$PY" -c \
        'import fcntl, sys, time; f = open(sys.argv[1]); fcntl.flock(f, fcntl.LOCK_EX); time.sleep(60)' \
        "$ini" >/dev/null 2>&1 &
      holder=$!
      PIDS+=("$holder")
      wait_for 5 bash -c '! flock -n -x "$1" true' _ "$ini" || fail "$name: no lock taken"
      ;;
    planted_link_to_root_file)
      chgrp "$group" "$dir" && chmod 2775 "$dir"
      setpriv --reuid="$member" --regid="$group" --init-groups ln -sf "$victim/secret" "$ini"
      # The ticks find the file unreadable now: reported once, before any "Set".
      wait_for $REACT box_shown || fail "$name: the planted link was read"
      close_box "$name"
      ;;
    roots_own_link)
      chgrp "$group" "$dir" && chmod 2775 "$dir"
      ln -sf "$victim/readable" "$ini"
      ;;
  esac
  press_set "$hour"
  case $name in
    roots_own_link)
      wait_for $REACT grep -qx "Time=$hour:00:00 AM" "$victim/readable" ||
        fail "$name: not written through root's link: $(cat "$victim/readable")"
      [ -L "$ini" ] || fail "$name: the link was replaced"
      no_box || fail "$name: an error box"
      ;;
    *)
      wait_for $REACT box_shown || fail "$name: no error box after \"Set\""
      close_box "$name"
      grep -qx 'Time=10:30:00 AM' "$victim/secret" || fail "$name: the root-only file written"
      [ -e "$victim/.secret.Ab12Cd" ] || fail "$name: a file beside the link's target removed"
      ;;
  esac
  case $name in
    lock_held_by_another_user)
      grep -qx 'Time=10:30:00 AM' "$ini" || fail "$name: written under the lock"
      kill "$holder"
      wait "$holder" 2>/dev/null || true
      hour=$((hour + 1))
      press_set "$hour"
      wait_for $REACT grep -qx "Time=$hour:00:00 AM" "$ini" || fail "$name: not written once released"
      ;;
    planted_link_to_root_file)
      [ -L "$ini" ] || fail "$name: the link was replaced"
      ;;
  esac
  rm -f "$ini"
  chgrp root "$dir" && chmod 755 "$dir"
  pass "$name"
  hour=$((hour + 1))
done <<'CASES'
lock_held_by_another_user
planted_link_to_root_file
roots_own_link
CASES
stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

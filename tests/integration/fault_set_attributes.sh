# "Set" on a settings file with a POSIX ACL, extended attributes, its own mode
# and owner, in the desktop under Xvfb with trayer: the file that "Set" puts in
# its place keeps every one of them. Each row is one file set-up; the hour
# typed differs per row, so every "Set" really rewrites the file.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../e2e/lib/desktop.sh"

HOUR_FIELD="15 69"
SET_BUTTON="162 67"

describe() {
  getfacl -cp "$1" 2>/dev/null
  getfattr -d -m - "$1" 2>/dev/null
  stat -c '%a %u %g' "$1"
}

start_docked
wait_for $REACT test -s "$dir/tovik.INI" || fail "no settings file"
open_form "$icon"
hour=1
while read -r name setup; do
  ini=$dir/tovik.INI
  printf '[Defaults]\nTime=6:00:00 AM\n; kept\n' >"$ini"
  setfacl -b "$ini"
  eval "${setup//\{\}/\"\$ini\"}"
  before=$(describe "$ini")
  click_form "$FORM" $HOUR_FIELD
  xdotool key ctrl+a
  xdotool type "$hour"
  click_form "$FORM" $SET_BUTTON
  wait_for $REACT grep -qx "Time=$hour:00:00 AM" "$ini" || fail "$name: \"Set\" stored $(settings_time "$dir")"
  after=$(describe "$ini")
  [ "$after" = "$before" ] || fail "$name: before:
$before
after:
$after"
  pass "$name"
  hour=$((hour + 1))
done <<'CASES'
named_users_acl setfacl -m u:65534:rw,g:65534:r {}
narrow_acl_mask chmod 640 {} && setfacl -m u:65534:rw,m::r {}
user_attributes setfattr -n user.origin -v package {} && setfattr -n user.note -v 'two words' {}
mode_and_owner chown 1234:5678 {} && chmod 604 {}
everything chown 1234:5678 {} && setfacl -m u:65534:rw,m::r {} && setfattr -n user.origin -v package {}
CASES

stop_with TERM "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE"
finish

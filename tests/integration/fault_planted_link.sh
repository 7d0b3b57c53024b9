# A copy run by root, laid out as the package is: lib/tovik.INI, root's link,
# leads to etc/tovik.INI in a folder that the members of a group may write (the
# group recipe) or that everyone may write (sticky). A member replaces what is
# there with a link of their own: root must neither read through it (a
# root-only file's text would come out in the report), nor create its target
# at the first start, nor restart on the default meanwhile. Links of the
# folder's owner, and a member's own file, are read as before; a member's link
# is followed by that member's own copy. Each run starts two seconds before
# the default reboot time. Needs root, for the throwaway group and member.
if [ "$(id -u)" -ne 0 ] || ! command -v useradd >/dev/null; then
  echo "skipped: needs root and useradd"
  exit 0
fi
source "$(dirname "$0")/../lib/harness.sh"

member=tvkm$$
group=tvkg$$
groupadd "$group"
useradd -M -N -g "$group" -d /nonexistent -s /usr/sbin/nologin "$member"
trap 'userdel "$member" 2>/dev/null; groupdel "$group" 2>/dev/null; cleanup' EXIT
chmod 755 "$WORK"

as_member() {
  setpriv --reuid="$member" --regid="$group" --init-groups "$@"
}

start_logind
passed=0
# Each case: name, etc's mode, root's link in lib, who plants, what is planted in
# etc (~ for blanks), who runs the program, what it must do.
while read -r name etc_mode settings planter plant runner expect; do
  plant=${plant//\~/ }
  base=$WORK/$name
  lib=$base/lib etc=$base/etc victim=$base/victim
  mkdir -p "$lib" "$etc" "$victim"
  chmod 755 "$base"
  cp "$TOVIK_SRC" "$lib/tovik.bin"
  ln -s "$settings" "$lib/tovik.INI"
  chgrp "$group" "$etc"
  chmod "$etc_mode" "$etc"
  printf '[Defaults]\nTime=root-only text\n' >"$victim/secret"
  chmod 600 "$victim/secret"
  : >"$victim/.secret.Ab12Cd"
  # What a reader that follows the link sees: the case's name as the time.
  printf '[Defaults]\nTime=%s\n' "$name" >"$victim/readable"
  chmod 644 "$victim/readable"
  [ "$planter" = root ] || chown "$member" "$victim/readable"
  if [ "$planter" = root ]; then
    (cd "$etc" && sh -c "$plant")
  else
    (cd "$etc" && as_member sh -c "$plant") || fail "$name: could not plant: $plant"
  fi
  before=$(ls -A "$victim")
  clear_calls
  if [ "$runner" = root ]; then
    start_tovik_at "$lib" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  else
    # On the real clock: the faked one's shared memory belongs to root.
    setpriv --reuid="$member" --regid="$group" --init-groups env -u DISPLAY -u WAYLAND_DISPLAY "$lib/tovik.bin" >"$lib/stdout.log" \
      2>"$lib/stderr.log" &
    TOVIK_PID=$!
    PIDS+=("$TOVIK_PID")
  fi
  log=$lib/stderr.log
  unreadable="Tovik: Unable to read $lib/tovik.INI."
  case $expect in
    refused | refused_write)
      wait_for 5 grep -qxF "$unreadable" "$log" 2>/dev/null || fail "$name: not refused: $(cat "$log")"
      sleep 2.5 # past 06:00:00, where the default would restart
      [ "$(reboot_calls)" -eq 0 ] || fail "$name: restart requested on the default"
      ! grep -q 'root-only' "$log" || fail "$name: the root-only text was shown: $(cat "$log")"
      [ "$(grep -cxF "$unreadable" "$log")" -eq 1 ] || fail "$name: reported more than once"
      if [ "$expect" = refused_write ]; then
        grep -qxF "Tovik: Unable to write to $lib/tovik.INI." "$log" ||
          fail "$name: the first start's write not refused: $(cat "$log")"
      fi
      ;;
    read)
      wait_for 5 grep -qxF "Tovik: '$name' is not a valid date and time." "$log" 2>/dev/null ||
        fail "$name: the file was not read: $(cat "$log")"
      ! grep -qxF "$unreadable" "$log" 2>/dev/null || fail "$name: refused"
      ;;
  esac
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  [ "$(ls -A "$victim")" = "$before" ] || fail "$name: the link's target folder changed: $(ls -A "$victim")"
  cmp -s "$victim/secret" <(printf '[Defaults]\nTime=root-only text\n') || fail "$name: secret changed"
  pass "$name"
  passed=$((passed + 1))
done <<'CASES'
dangling_link 2775 ../etc/tovik.INI member ln~-sf~../victim/nologin~tovik.INI root refused_write
link_to_root_file 2775 ../etc/tovik.INI member ln~-sf~../victim/secret~tovik.INI root refused
sticky_folder 1777 ../etc/tovik.INI member ln~-sf~../victim/secret~tovik.INI root refused
link_to_a_folder 2775 ../etc/conf/secret member ln~-s~../victim~conf root refused
member_file 2775 ../etc/tovik.INI member printf~'[Defaults]\nTime=member_file\n'~>.new~&&~mv~.new~tovik.INI root read
root_link 2775 ../etc/tovik.INI root ln~-sf~../victim/readable~tovik.INI root read
member_link_own_copy 2775 ../etc/tovik.INI member ln~-sf~../victim/readable~tovik.INI member read
CASES
echo "$passed passed, 0 failed"

# The executable removed from its path while it runs, as `apt-get remove` does
# (or moved away): the program ends at its next tick, in order, with exit code
# 0 and one line saying why, before it could read the default time from the
# settings that went with it. The clock starts two seconds before the default
# reboot time and the file holds another time, so a copy that read the default
# would ask for a restart.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
clear_calls
declare -A pid
for name in removed moved_away; do
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=7:00:00 PM\n' >"$dir/tovik.INI"
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  pid[$name]=$TOVIK_PID
done
sleep 0.5
rm "$WORK/removed/tovik.bin"
mv "$WORK/moved_away/tovik.bin" "$WORK/moved_away.bin"
removed_at=$SECONDS
for name in removed moved_away; do
  dir=$WORK/$name
  wait_for 3 sh -c "! kill -0 ${pid[$name]} 2>/dev/null" || fail "$name: still running"
  code=0
  wait "${pid[$name]}" || code=$?
  [ "$code" -eq 0 ] || fail "$name: exit code $code"
  [ "$(cat "$dir/stderr.log")" = "Tovik: $dir/tovik.bin has been removed: the program ends." ] ||
    fail "$name: said: $(cat "$dir/stderr.log")"
  pass "$name: ended within $((SECONDS - removed_at)) s, exit 0, one line"
done
sleep 3  # into the default's window: nobody left to ask
[ "$(reboot_calls)" -eq 0 ] || fail "a restart was requested after the removal"
pass "no restart requested"
finish

# The executable replaced while it runs, as a package upgrade does: the
# settings file stays the one beside the path the program was started from
# (program_removed.sh has a removal). The clock starts two seconds before the default reboot
# time, and the file holds another time, so reading the default instead would
# request a restart at 6:00:00.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
passed=0
while read -r name; do
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=7:00:00 PM\n' >"$dir/tovik.INI"
  clear_calls
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  sleep 0.5
  case $name in
    renamed_over)
      cp "$dir/tovik.bin" "$dir/.tovik.bin.new"
      mv "$dir/.tovik.bin.new" "$dir/tovik.bin"
      ;;
  esac
  sleep 4  # into the default's window
  [ "$(reboot_calls)" -eq 0 ] || fail "$name: the default time was used"
  # The file beside the start path is still the one read: its new time counts.
  printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI"
  wait_for 5 reboots_at_least 1 || fail "$name: the settings file was not read any more"
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  [ "$(cat "$dir/stderr.log")" = "Tovik: Restart requested for the reboot time 6:00:00 AM." ] ||
    fail "$name: reported: $(cat "$dir/stderr.log")"
  extra=$(cd "$dir" && ls -A | grep -vxE 'tovik\.bin|tovik\.INI|stdout\.log|stderr\.log' || true)
  [ -z "$extra" ] || fail "$name: stray files: $extra"
  passed=$((passed + 1))
done <<'EOF'
renamed_over
EOF
echo "$passed passed, 0 failed"

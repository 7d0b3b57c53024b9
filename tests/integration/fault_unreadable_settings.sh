# A settings file that exists but cannot be read (EACCES, so the run is an
# ordinary user's: root reads through permission bits; as root the script runs
# itself again as nobody, from copies that user can read). The clock starts
# two seconds before the default reboot time, the file holds 6:00:00 AM too:
# while it cannot be read, no restart is requested and one report names it;
# readable again, its time is in force; unreadable again, one more report.
if [ "$(id -u)" -eq 0 ] && [ -z "${TOVIK_UNPRIVILEGED:-}" ]; then
  copy=$(mktemp -d)
  mkdir -p "$copy/integration" "$copy/lib"
  cp "$0" "$copy/integration/"
  cp "$(dirname "$0")/../lib/harness.sh" "$copy/lib/"
  cp "$1" "$copy/tovik.bin"
  chmod -R a+rX "$copy"
  code=0
  setpriv --reuid=65534 --regid=65534 --clear-groups env TOVIK_UNPRIVILEGED=1 HOME="$copy" \
    bash "$copy/integration/$(basename "$0")" "$copy/tovik.bin" || code=$?
  rm -rf "$copy"
  exit $code
fi
source "$(dirname "$0")/../lib/harness.sh"

reports() {
  grep -cx "Tovik: Unable to read $dir/tovik.INI." "$dir/stderr.log" || true
}

reports_are() {
  [ "$(reports)" -eq "$1" ]
}

start_logind
passed=0
while read -r name how; do
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI"
  case $how in
    mode) chmod 000 "$dir/tovik.INI" ;;
    folder_search)
      # The file is there, but the path to it cannot be followed.
      mkdir "$dir/sub"
      mv "$dir/tovik.INI" "$dir/sub/real.INI"
      ln -s sub/real.INI "$dir/tovik.INI"
      chmod 000 "$dir/sub"
      ;;
  esac
  clear_calls
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  sleep 5  # into the default's window
  [ "$(reboot_calls)" -eq 0 ] || fail "$name: restart requested on the default"
  [ "$(reports)" -eq 1 ] || fail "$name: $(reports) reports: $(cat "$dir/stderr.log")"
  case $how in
    mode) chmod 600 "$dir/tovik.INI" ;;
    folder_search) chmod 700 "$dir/sub" ;;
  esac
  wait_for 5 reboots_at_least 1 || fail "$name: no restart once the file could be read"
  case $how in
    mode) chmod 000 "$dir/tovik.INI" ;;
    folder_search) chmod 000 "$dir/sub" ;;
  esac
  wait_for 5 reports_are 2 || fail "$name: not reported again: $(cat "$dir/stderr.log")"
  sleep 2
  [ "$(reports)" -eq 2 ] || fail "$name: reported on every tick"
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  chmod 700 "$dir/sub" 2>/dev/null || true
  passed=$((passed + 1))
done <<'CASES'
no_read_permission mode
folder_not_searchable folder_search
CASES
echo "$passed passed, 0 failed"

# A first start whose write of the settings file fails part-way leaves no file,
# never an empty one: the next start then writes the default time. The write
# fails here on a file size limit (ulimit -f 0, SIGXFSZ ignored), under which
# creating a file works but writing any byte into it fails with EFBIG, as on a
# full disk.
source "$(dirname "$0")/../lib/harness.sh"

export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
passed=0

# Runs the program until its first report or tick, then ends it.
first_start() {
  local dir=$1
  shift
  # Reports go through a pipe: the size limit would refuse them in a file.
  "$@" env -u DISPLAY -u WAYLAND_DISPLAY "$dir/tovik.bin" >/dev/null 2> >(cat >"$WORK/$name.err") &
  TOVIK_PID=$!
  PIDS+=($TOVIK_PID)
  sleep 1.5
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
}

check_case() {
  local dir=$1
  wait_for 5 grep -qx "Tovik: Unable to write to $dir/tovik.INI." "$WORK/$name.err" ||
    fail "$name: no report of the failed write: $(cat "$WORK/$name.err")"
  [ ! -e "$dir/tovik.INI" ] || fail "$name: the failed first write left a file of $(stat -c %s "$dir/tovik.INI") bytes"
  [ -z "$(ls -A "$dir" | grep -vx tovik.bin)" ] || fail "$name: left behind: $(ls -A "$dir")"
}

check_second_start() {
  local dir=$1
  first_start "$dir"
  [ "$(cat "$dir/tovik.INI")" = "$(printf '[Defaults]\nTime=6:00:00 AM')" ] ||
    fail "$name: the next start did not write the default: '$(cat "$dir/tovik.INI")'"
  passed=$((passed + 1))
}

name=size_limit
dir=$(install_copy "$name")
first_start "$dir" env --ignore-signal=XFSZ bash -c 'ulimit -f 0; exec "$@"' limit
check_case "$dir"
check_second_start "$dir"

echo "$passed passed, 0 failed"

# Huge sparse settings files (nothing large is written to disk). A read stops
# after 1 MiB without an answer: one report "Unable to read", no restart on
# the default meanwhile, SIGTERM answered at once, and the file put right is
# in force at the next tick. A key where the program writes it, on top of a
# huge file, is read as always. Each run starts two seconds before 6:00:00 AM.
source "$(dirname "$0")/../lib/harness.sh"

start_logind

# Seconds the process spent on a CPU so far (user and system).
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$1/stat"
}

no_key_1t() {
  printf '[Other]\nA=1\n' >"$1"
  truncate -s 1T "$1"
}
key_beyond_4g() {
  truncate -s 4G "$1"
  printf '\n[Defaults]\nTime=6:00:00 AM\n' >>"$1"
}
key_on_top_1t() {
  printf '[Defaults]\nTime=6:00:00 AM\n' >"$1"
  truncate -s 1T "$1"
}

passed=0
while read -r name make expect; do
  dir=$(install_copy "$name")
  $make "$dir/tovik.INI"
  clear_calls
  start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  log=$dir/stderr.log
  unreadable="Tovik: Unable to read $dir/tovik.INI."
  case $expect in
    refused)
      wait_for 5 grep -qxF "$unreadable" "$log" 2>/dev/null || fail "$name: not reported: $(cat "$log")"
      sleep 2.5 # past 06:00:00, where the default would restart
      [ "$(reboot_calls)" -eq 0 ] || fail "$name: restart requested on the default"
      [ "$(grep -cxF "$unreadable" "$log")" -eq 1 ] || fail "$name: reported more than once"
      echo "$name: $(cpu_seconds "$TOVIK_PID") s on a CPU in the first 4.5 s"
      # Put right while the program runs: the time in force within the window.
      printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI.new"
      mv "$dir/tovik.INI.new" "$dir/tovik.INI"
      wait_for 5 reboots_at_least 1 || fail "$name: the file put right was not read"
      ;;
    read)
      wait_for 5 reboots_at_least 1 || fail "$name: the time on top was not read"
      # The notice of the request is all it may say.
      ! grep -qv '^Tovik: Restart requested for the reboot time ' "$log" ||
        fail "$name: reported: $(cat "$log")"
      ;;
  esac
  start=$EPOCHREALTIME
  kill -TERM "$TOVIK_PID"
  wait_for 5 bash -c '! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]' \
    _ "$TOVIK_PID" || fail "$name: SIGTERM not answered within 5 s"
  STOP_CODE=0
  wait "$TOVIK_PID" || STOP_CODE=$?
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  echo "$name: ended $(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }') s after SIGTERM"
  pass "$name"
  passed=$((passed + 1))
done <<'CASES'
no_key_in_1_tb no_key_1t refused
key_beyond_4_gb key_beyond_4g refused
key_on_top_of_1_tb key_on_top_1t read
CASES
echo "$passed passed, 0 failed"

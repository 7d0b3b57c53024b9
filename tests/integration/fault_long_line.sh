# Settings files with one huge line (sparse files, so nothing large is written
# to disk): the program's memory stays what it is with an ordinary file, since
# only the first 2047 characters of a value are ever used, and the stored time
# is in force. Each run starts two seconds before the reboot time 6:00:00 AM,
# which the file holds after the long line or at the start of it.
source "$(dirname "$0")/../lib/harness.sh"

start_logind
# Under AddressSanitizer the address space is reserved up front: no limit there.
asan=0
if ldd "$TOVIK_SRC" 2>/dev/null | grep -q libasan; then asan=1; fi

# Peak resident memory in kB.
peak_kb() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# Runs one case and sets PEAK to its peak memory. $3: address-space limit in
# kB, or -.
run_case() {
  local name=$1 make=$2 limit=$3 dir
  dir=$(install_copy "$name")
  $make "$dir/tovik.INI"
  clear_calls
  if [ "$limit" = - ]; then
    start_tovik_at "$dir" 05:59:58 env -u DISPLAY -u WAYLAND_DISPLAY
  else
    start_tovik_at "$dir" 05:59:58 bash -c 'ulimit -v "$1"; shift; exec "$@"' limit "$limit" \
      env -u DISPLAY -u WAYLAND_DISPLAY
  fi
  wait_for 10 reboots_at_least 1 || fail "$name: the stored time was not in force"
  PEAK=$(peak_kb "$TOVIK_PID")
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
  # The window's first request is logged; nothing else may be said.
  ! grep -qv '^Tovik: Restart requested for the reboot time ' "$dir/stderr.log" ||
    fail "$name: reported: $(cat "$dir/stderr.log")"
}

plain() { printf '[Defaults]\nTime=6:00:00 AM\n' >"$1"; }
# "6:00:00 AM" and then NULs to the end: one Time line of the file's size.
time_line() {
  printf '[Defaults]\nTime=6:00:00 AM' >"$1"
  truncate -s "$2" "$1"
}
time_line_200m() { time_line "$1" 200M; }
time_line_4g() { time_line "$1" 4G; }
# 1000 KB of NULs, a line without '=', before the section: a longer one would
# go past the 1 MiB a read looks at (fault_huge_file.sh).
line_before_section() {
  truncate -s 1000K "$1"
  printf '\n[Defaults]\nTime=6:00:00 AM\n' >>"$1"
}

run_case plain plain -
base=$PEAK
echo "plain file: peak $base kB"
passed=1
while read -r name make limit; do
  [ "$limit" = - ] || [ $asan -eq 0 ] || { echo "$name: skipped under AddressSanitizer"; continue; }
  run_case "$name" "$make" "$limit"
  echo "$name: peak $PEAK kB"
  [ "$PEAK" -le $((base + 8192)) ] || fail "$name: peak $PEAK kB against $base kB with a plain file"
  passed=$((passed + 1))
done <<'CASES'
time_line_200m time_line_200m -
line_before_section line_before_section -
time_line_4g_under_2g_limit time_line_4g 2000000
CASES
echo "$passed passed, 0 failed"

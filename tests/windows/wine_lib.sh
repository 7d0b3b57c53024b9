# Helpers of the Wine tests that run tovik.exe (sourced): the shared Wine
# environment, a work folder cleaned up at exit, waiting, trayer as the XEmbed
# tray, and tovik.exe started from a folder of its own.
# The sourcing script sets wine_run, state, exe and probe first.
eval "$(bash "$wine_run" "$state" --env)"
WORK=$(mktemp -d)
PIDS=()
PASSED=0
REACT=15
cleanup() {
  local pid
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  sleep 0.5
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && wait "$pid" 2>/dev/null || true; done
  chmod -R u+rwX "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$state/$(basename "$0" .sh)-failure.png" 2>/dev/null || true
  exit 1
}
pass() {
  PASSED=$((PASSED + 1))
  echo "ok: $*"
}
wait_for() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
process_ended() { ! kill -0 "$1" 2>/dev/null; }
# Waits for the process to end; its exit code in CODE.
wait_exit() {
  wait_for "$1" process_ended "$2" || fail "tovik.exe still running after $1 s"
  CODE=0
  wait "$2" || CODE=$?
}

start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
    --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
  PIDS+=($!)
  wait_for 10 xdotool search --class trayer >/dev/null || fail "trayer did not start"
}
# Wine's tray icons are windows of its explorer.exe that trayer embeds; one a line.
tray_icons() {
  local p
  for p in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$p" 2>/dev/null | awk '/"explorer.exe"/ {print $1}'
  done
  return 0
}
icons_are() { [ "$(tray_icons | grep -c .)" -eq "$1" ]; }

# A copy of tovik.exe in a folder of its own ($dir), so that the probe tells its
# windows (by image path, $win_exe) from those of other tests.
place_tovik() {
  dir="$WORK/${1:-app}"
  mkdir -p "$dir"
  cp "$exe" "$dir/tovik.exe"
  win_exe=$(winepath -w "$dir/tovik.exe" 2>/dev/null)
}
# Starts it (environment assignments may come first: start_tovik VAR=x ...).
start_tovik() {
  (cd "$dir" && exec env "$@" wine tovik.exe) &
  TOVIK_PID=$!
  PIDS+=("$TOVIK_PID")
}
probe() { wine "$probe" "$@" 2>/dev/null | tr -d '\r'; }
# The program's message boxes as "caption<TAB>text", one a line.
boxes() { probe boxes "$win_exe"; }
boxes_are() { [ "$(boxes | grep -c .)" -eq "$1" ]; }
box_says() { boxes | grep -qF "$1"; }
# OK on the program's message boxes.
answer_box() { probe answer "$win_exe"; }
# Whether Windows programs here see a folder without write permission as
# read-only (wine-run.sh drops the server's right to pass over permission bits
# as root; without CAP_SETPCAP it cannot): exits 77, a skip, when not.
need_readonly_folders() {
  mkdir -p "$WORK/locked"
  chmod a-w "$WORK/locked"
  (cd "$WORK" && wine cmd /c "echo x> locked\\probe.txt") >/dev/null 2>&1 || true
  if [ -e "$WORK/locked/probe.txt" ]; then
    echo "SKIP: a folder without write permission is writable for Wine here" >&2
    exit 77
  fi
}

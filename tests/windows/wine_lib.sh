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
  local pid running=0
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null && running=1 || true; done
  if [ "$running" = 1 ]; then
    sleep 0.5
    for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true; done
  fi
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && wait "$pid" 2>/dev/null || true; done
  if declare -F extra_cleanup >/dev/null; then extra_cleanup; fi
  chmod -R u+rwX "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  if declare -F failure_details >/dev/null; then failure_details >&2 || true; fi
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
# Waits up to $1 s for process $2 to end (else fails, saying $3 if given); its
# exit code in CODE.
wait_exit() {
  wait_for "$1" process_ended "$2" || fail "${3:-tovik.exe still running after $1 s}"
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
# Writes $dir/tovik.INI with the time two seconds ago, so that the first tick
# falls inside the window. In the first seconds of a day two seconds ago was
# yesterday, whose window is not today's: those are waited out.
store_time_just_past() {
  local clock
  clock=$(date +%H:%M:%S)
  [ "$clock" \> 00:00:05 ] || sleep 6
  printf '[Defaults]\r\nTime=%s\r\n' "$(LC_ALL=C date -d '2 seconds ago' '+%-I:%M:%S %p')" >"$dir/tovik.INI"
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
# What the display shows, where keys and clicks go, for a test alone on it: the
# windows of every tovik.exe mapped and bigger than Wine's 1x1 helpers, as
# "ID NAME", and the message boxes among them, one X id a line.
shown_windows() {
  local w
  for w in $(xdotool search --onlyvisible --classname tovik.exe 2>/dev/null); do
    read -r _ _ ww wh < <(geometry "$w")
    [ "$ww" -gt 1 ] && [ "$wh" -gt 1 ] && echo "$w $(xdotool getwindowname "$w")"
  done
  return 0
}
shown_boxes() { shown_windows | awk '$2 == "Tovik" && NF == 2 {print $1}'; }
shown_boxes_are() { [ "$(shown_boxes | grep -c .)" -eq "$1" ]; }
# X Y WIDTH HEIGHT of an X window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print x, y, w, h}'
}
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

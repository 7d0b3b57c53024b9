# A headless sway for the end-to-end scripts (as a user other than root, see
# as_user.sh), with a virtual pointer and keyboard, and the program's windows as
# sway sees them. Source it after desktop.sh.

# The pointer: tools/wl_pointer.c, built with the tests, given after the executable.
WL_POINTER=${2:-}

sway_socket() {
  local s
  s=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
  [ -n "$s" ] && [ -n "$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -print -quit)" ] &&
    basename "$s"
}

sway_answers() {
  swaymsg -t get_version >/dev/null 2>&1
}

start_sway() {
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 WLR_RENDERER=pixman \
    sway -c "$HOST_CONFIGS/sway.config" >"$WORK/sway.log" 2>&1 &
  PIDS+=($!)
  wait_for 10 sway_socket >/dev/null || fail "sway did not start: $(tail -5 "$WORK/sway.log")"
  WAYLAND_DISPLAY=$(sway_socket)
  SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*' -print -quit)
  export WAYLAND_DISPLAY SWAYSOCK
  unset DISPLAY
  wait_for 10 sway_answers || fail "sway does not answer"
  [ -x "$WL_POINTER" ] || fail "no pointer program given"
  mkfifo "$WORK/pointer.in"
  "$WL_POINTER" <"$WORK/pointer.in" >"$WORK/pointer.out" 2>&1 &
  PIDS+=($!)
  exec {POINTER_FD}>"$WORK/pointer.in"
  pointer_sync
}

pointer_synced() {
  [ "$(grep -c '^ok$' "$WORK/pointer.out")" -ge "$POINTER_SYNCS" ]
}

# Returns once sway has had every pointer event sent before.
pointer_sync() {
  POINTER_SYNCS=$((${POINTER_SYNCS:-0} + 1))
  echo sync >&"$POINTER_FD"
  wait_for 5 pointer_synced || fail "the pointer does not answer: $(cat "$WORK/pointer.out")"
}

# The program on Wayland, as a native client. Sets TOVIK_PID.
start_tovik_wayland() {
  start_tovik_at "$1" "${2:-10:00:00}" env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
}

pointer_to() {
  echo "move $1 $2 $SCREEN_W $SCREEN_H" >&"$POINTER_FD"
  pointer_sync
  sleep 0.1
}

# Button 1 (left) or 3 (right), as Linux codes 272 and 273.
pointer_click() {
  local code=272
  [ "$1" = 3 ] && code=273
  echo "press $code" >&"$POINTER_FD"
  pointer_sync
  sleep 0.05
  echo "release $code" >&"$POINTER_FD"
  pointer_sync
}

# The program's windows as sway has them, one a line: "X Y W H NAME" of the
# content (without sway's title bar), for app id "tovik".
sway_windows() {
  swaymsg -t get_tree 2>/dev/null | jq -r '.. | objects | select(.app_id? == "tovik")
    | "\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.name)"'
}

# The end of the session (SIGTERM, SIGHUP, SIGINT) while the error box, the
# icon's menu, or a box opened inside the menu is open, in the desktop under
# Xvfb with trayer: every box and menu closes and the program ends in order
# at once, exit code 0, icon gone; nobody has to answer anything.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../e2e/lib/desktop.sh"

boxes() {
  count_named '^Tovik$'
}

box_shown() {
  [ "$(boxes)" -ge 1 ]
}

start_display
start_tray
start_logind
while read -r name state sig; do
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI"
  [ "$state" != box ] || printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
  # Started from this script, a background job would have SIGINT ignored.
  start_tovik_at "$dir" 10:00:00 env --default-signal=INT DISPLAY="$DISPLAY"
  wait_for $REACT icon_docked || fail "$name: no icon docked"
  icon=$(tray_icon)
  if [ "$state" != box ]; then
    click_icon "$icon" 3
    wait_for $REACT popup_window >/dev/null || fail "$name: no menu after a right press"
  fi
  # A tick that fails while the menu is open opens its box inside the menu's loop.
  [ "$state" != menu_then_box ] || printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
  if [ "$state" != menu ]; then
    wait_for $REACT box_shown || fail "$name: no error box"
  fi
  kill -"$sig" "$TOVIK_PID"
  wait_exit 3 "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIG$sig"
  icons_are 0 || fail "$name: icon left in the tray"
  wait_for 2 no_popup || fail "$name: a menu stayed"
  [ "$(boxes)" -eq 0 ] || fail "$name: a box stayed"
  pass "$name"
done <<'CASES'
box_term box TERM
menu_hup menu HUP
menu_then_box_int menu_then_box INT
box_hup box HUP
menu_term menu TERM
CASES
finish

# GNOME Shell with the AppIndicator extension: two instances show two icons;
# both come back when the extension is turned off and on again (as the shell
# does around its lock screen); the host reads each menu as the item registers,
# and a right click later still shows it; SIGTERM ends each instance with code
# 0 and takes its icon away. (On Wayland the shell is the display server too, so a
# program cannot start before it; a program started before the extension is
# the stock-GNOME test's.)
SCENE_NEEDS="gnome-shell runuser"
SCENE_USER=tvk-gnome
source "$(dirname "$0")/lib/scene.sh"
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/gnome.sh"

watcher_gone() {
  ! gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q true
}

# SIGTERM, and the exit code once the process ends (at most $REACT s later).
term_and_wait() {
  local sent=$EPOCHREALTIME
  kill -TERM "$1"
  wait_exit $REACT "$1"
  echo "process $1 ended $(since "$sent") s after SIGTERM"
}

menu_closed() {
  [ -z "$(menu_items_of "$1")" ]
}

start_gnome "$APPINDICATOR"
first=$(install_copy first)
second=$(install_copy second)
start_tovik_gnome "$first"
first_pid=$TOVIK_PID
start_tovik_gnome "$second"
second_pid=$TOVIK_PID
wait_for $REACT panel_icons_are 2 || fail "$(panel_icon_count) icons, expected 2: $(panel_icons)"
panel_icon_of "$first_pid" >/dev/null && panel_icon_of "$second_pid" >/dev/null ||
  fail "icons not one per instance: $(panel_icons)"
pass "two instances show two icons"

enable_extensions
wait_for $REACT watcher_gone || fail "the watcher stays with the extension off"
wait_for $REACT panel_icons_are 0 || fail "icons with the extension off: $(panel_icons)"
enable_extensions "$APPINDICATOR"
wait_for $REACT panel_icons_are 2 || fail "$(panel_icon_count) icons after the extension came back: $(panel_icons)"
pass "both icons come back after the extension is turned off and on"

# The extension reads the menu (AboutToShow) as each item registers, with
# nobody opening it; the program must not stay inside that menu.
sleep 2
for pid in "$first_pid" "$second_pid"; do
  open_icon_menu "$pid"
  gnome keys Escape >/dev/null
  wait_for $REACT menu_closed "$pid" || fail "Escape left the menu open: $(menu_items_of "$pid")"
done
pass "after registering, each icon's right click still shows \"Exit\""

term_and_wait "$first_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the first instance"
wait_for $REACT panel_icons_are 1 || fail "icons after the first instance ended: $(panel_icons)"
panel_icon_of "$second_pid" >/dev/null || fail "the second instance lost its icon"
term_and_wait "$second_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the second instance"
wait_for $REACT panel_icons_are 0 || fail "icons left: $(panel_icons)"
pass "SIGTERM ends each instance with code 0 and removes its icon"
finish

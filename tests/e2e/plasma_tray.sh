# KDE Plasma's system tray: the icon with its tip, a click opens the window,
# typing and "Set" store the time, "&Hide" hides it, and the right-button
# menu's "Exit" ends the program and removes the icon.
SCENE_NEEDS="plasmashell kwin_x11 runuser"
SCENE_USER=tvk-plasma
source "$(dirname "$0")/lib/scene.sh"
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/plasma.sh"

# Client-area points of the controls at 96 dpi.
HOUR_FIELD="15 69"
SET_BUTTON="162 67"
HIDE_BUTTON="162 18"

time_is() {
  [ "$(settings_time "$dir")" = "$1" ]
}

new_plasma_window() {
  comm -13 "$WORK/windows-before" <(plasma_windows) | head -1 | grep .
}

start_plasma
dir=$(install_copy)
started=$EPOCHREALTIME
plasma_icons_are 0 || fail "icons before the start: $(tray_icons_plasma)"
start_tovik_plasma "$dir"
wait_for $REACT plasma_icons_are 1 || fail "$(plasma_icon_count) icons in the panel, expected 1"
echo "icon shown $(since "$started") s after the start"
sleep 1
read -r x y < <(tray_icons_plasma) || fail "the icon is gone"
item=$(items_of "$TOVIK_PID")
[ -n "$item" ] || fail "no item of the program's: $(registered_items)"
tip=$(gdbus call --session -d "${item%%/*}" -o "/${item#*/}" \
  -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip)
grep -qF "'Tovik will reboot soon...'" <<<"$tip" || fail "the item's tip: $tip"
plasma_windows >"$WORK/windows-before"
xdotool mousemove "$x" "$y"
wait_for $REACT new_plasma_window >/dev/null || fail "no tip over the icon"
tip_window=$(new_plasma_window)
read -r tx ty tw th < <(geometry "$tip_window")
echo "tip window at $tx $ty, $tw x $th"
sleep 1
screenshot tray-tip-plasma $((x - 200)) $((ty - 10)) 300 $((SCREEN_H - ty + 10))
pass "the icon is in the panel, with its tip"

[ -z "$(mapped_named "^$FORM_NAME\$")" ] || fail "a window at start"
xdotool mousemove "$x" "$y" click 1
wait_for $REACT form_window >/dev/null || fail "no window after a click on the icon"
FORM=$(form_window)
pass "a click on the icon opens the window"

wait_for $REACT time_is "6:00:00 AM" || fail "settings file: $(cat "$dir/tovik.INI")"
click_form "$FORM" $HOUR_FIELD
xdotool key ctrl+a
xdotool type 7
for text in 30 00 PM; do
  xdotool key Tab
  xdotool type "$text"
done
click_form "$FORM" $SET_BUTTON
wait_for $REACT time_is "7:30:00 PM" || fail "stored $(cat "$dir/tovik.INI")"
pass "typing and \"Set\" store the time"

click_form "$FORM" $HIDE_BUTTON
wait_for $REACT form_hidden || fail "\"&Hide\" did not hide the window"
plasma_icons_are 1 || fail "the icon went with the window"
pass "\"&Hide\" hides the window"

plasma_windows >"$WORK/windows-before"
xdotool mousemove "$x" "$y" click 3
wait_for $REACT new_plasma_window >/dev/null || fail "no menu on a right click"
menu=$(new_plasma_window)
read -r mx my mw mh < <(geometry "$menu")
screenshot menu-plasma "$((x - 150))" "$((my - 10))" 240 $((SCREEN_H - my + 10))
# The menu holds one item, "Exit": its middle is the item's.
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2)) click 1
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"Exit\""
wait_for $REACT items_are 0 || fail "items left: $(registered_items)"
wait_for $REACT plasma_icons_are 0 || fail "the icon stays in the panel"
pass "the icon's menu has \"Exit\", which ends the program with code 0 and removes the icon"
finish

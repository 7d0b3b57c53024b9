# GNOME Shell with the AppIndicator extension: the icon in the top bar, a
# double click opens the window, typing and "Set" store the time, "&Hide"
# hides it, and the right-button menu's "Exit" ends the program and removes the
# icon. The extension shows no tips, so only the item's own tip is checked.
SCENE_NEEDS="gnome-shell runuser"
SCENE_USER=tvk-gnome
source "$(dirname "$0")/lib/scene.sh"
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/gnome.sh"

# Client-area points of the controls at 96 dpi.
HOUR_FIELD="15 69"
SET_BUTTON="162 67"
HIDE_BUTTON="162 18"

time_is() {
  [ "$(settings_time "$dir")" = "$1" ]
}

start_gnome "$APPINDICATOR"
dbus-monitor --session > /tmp/tvk-gn/monall.log 2>&1 &
PIDS+=($!)
dir=$(install_copy)
started=$EPOCHREALTIME
start_tovik_gnome "$dir"
wait_for $REACT panel_icon_of "$TOVIK_PID" >/dev/null || fail "no icon in the top bar: $(panel_icons) $(extension_warnings)"
echo "icon shown $(since "$started") s after the start"
read -r x y < <(panel_icon_of "$TOVIK_PID") || fail "the icon is gone: $(panel_icons) $(extension_warnings)"
key=$(panel_key_of "$TOVIK_PID")
name=${key#appindicator-}
path=/StatusNotifierItem
[[ $name == *@* ]] && path=${name#*@}
tip=$(gdbus call --session -d "${name%%@*}" -o "$path" \
  -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip)
grep -qF "'Tovik will reboot soon...'" <<<"$tip" || fail "the item's tip: $tip"
pass "the icon is in the top bar, its item with the tip"

sleep 1
form_gone "$TOVIK_PID" || fail "a window at start: $(windows_of "$TOVIK_PID")"
read -r x y < <(panel_icon_of "$TOVIK_PID") || fail "the icon is gone: $(panel_icons) $(extension_warnings)"
gnome dclick "$x" "$y" >/dev/null
wait_for $REACT form_settled "$TOVIK_PID" || fail "no window after a double click at $x $y: $(windows_of "$TOVIK_PID"); icons $(panel_icons); menu $(menu_items_of "$TOVIK_PID") $(extension_warnings)"
sleep 1
panel_icon_of "$TOVIK_PID" >/dev/null || fail "the icon left the top bar when the window opened: $(panel_icons) $(extension_warnings)"
pass "a double click on the icon opens the window; the icon stays"

wait_for $REACT time_is "6:00:00 AM" || fail "settings file: $(cat "$dir/tovik.INI")"
click_form_of "$TOVIK_PID" $HOUR_FIELD
gnome keys End BackSpace BackSpace BackSpace >/dev/null
gnome type 7 >/dev/null
for text in 30 00 PM; do
  gnome keys Tab >/dev/null
  gnome type "$text" >/dev/null
done
click_form_of "$TOVIK_PID" $SET_BUTTON
wait_for $REACT time_is "7:30:00 PM" || fail "stored $(cat "$dir/tovik.INI")"
pass "typing and \"Set\" store the time"

click_form_of "$TOVIK_PID" $HIDE_BUTTON
wait_for $REACT form_not_shown "$TOVIK_PID" || fail "\"&Hide\" did not hide the window"
panel_icon_of "$TOVIK_PID" >/dev/null || fail "the icon went with the window"
pass "\"&Hide\" hides the window"

open_icon_menu "$TOVIK_PID"
read -r x y < <(panel_icon_of "$TOVIK_PID") || fail "the icon is gone: $(panel_icons) $(extension_warnings)"
read -r mx my < <(menu_item_at "$TOVIK_PID" Exit) || fail "no \"Exit\" to click: $(menu_items_of "$TOVIK_PID")"
gnome_screenshot menu-gnome $((x - 150)) 0 $((SCREEN_W - x + 150)) $((my + 40))
gnome click "$mx" "$my" >/dev/null
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"Exit\""
wait_for $REACT panel_icons_are 0 || fail "icons left: $(panel_icons)"
pass "the icon's menu shows \"Exit\", which ends the program and removes the icon"
finish

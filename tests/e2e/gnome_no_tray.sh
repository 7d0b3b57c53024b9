# Stock GNOME Shell has no notification area at all (no StatusNotifierItem
# watcher, no XEmbed tray): the program shows its window instead, says why in
# one notification, and "&Hide" minimises the window, so it stays in reach.
# Once the AppIndicator extension is turned on, the icon appears and the
# window hides and opens from it as on any other desktop.
SCENE_NEEDS="gnome-shell runuser"
SCENE_USER=tvk-gnome
source "$(dirname "$0")/lib/scene.sh"
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/gnome.sh"

HIDE_BUTTON="162 18"
NOTICE="Tovik has no notification area"

notices() {
  notifications | grep -cxF "$NOTICE" || true
}

notice_shown() {
  [ "$(notices)" -ge 1 ]
}

start_gnome
dir=$(install_copy)
started=$EPOCHREALTIME
start_tovik_gnome "$dir"
# The program waits a few seconds for a panel that starts with the session.
wait_for 20 form_settled "$TOVIK_PID" || fail "no window without a notification area: $(windows_of "$TOVIK_PID")"
echo "window shown $(since "$started") s after the start"
wait_for $REACT notice_shown || fail "no notice; notifications: $(notifications)"
pass "with no notification area the window shows, with a notice why"

click_form_of "$TOVIK_PID" $HIDE_BUTTON
wait_for $REACT form_minimized "$TOVIK_PID" || fail "\"&Hide\" left the window as $(form_of "$TOVIK_PID")"
# Alt+Tab lists minimised windows: a person gets it back from there.
gnome keys alt+Tab >/dev/null
wait_for $REACT form_settled "$TOVIK_PID" || fail "Alt+Tab did not bring the window back: $(form_of "$TOVIK_PID")"
[ "$(notices)" -eq 1 ] || fail "$(notices) notices, expected one"
pass "\"&Hide\" minimises the window, which Alt+Tab brings back; the notice came once"

enable_extensions "$APPINDICATOR"
wait_for $REACT panel_icon_of "$TOVIK_PID" >/dev/null || fail "no icon after the extension came: $(panel_icons)"
pass "the icon appears once the AppIndicator extension is turned on"

click_form_of "$TOVIK_PID" $HIDE_BUTTON
wait_for $REACT form_gone "$TOVIK_PID" || fail "\"&Hide\" with an icon left the window as $(form_of "$TOVIK_PID")"
read -r x y < <(panel_icon_of "$TOVIK_PID") || fail "the icon is gone: $(panel_icons) $(extension_warnings)"
gnome dclick "$x" "$y" >/dev/null
wait_for $REACT form_settled "$TOVIK_PID" || fail "no window after a double click on the icon"
pass "with the icon, \"&Hide\" hides the window and a double click on the icon opens it"

open_icon_menu "$TOVIK_PID"
read -r mx my < <(menu_item_at "$TOVIK_PID" Exit) || fail "no \"Exit\" to click: $(menu_items_of "$TOVIK_PID")"
gnome click "$mx" "$my" >/dev/null
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"Exit\""
pass "\"Exit\" on the icon's menu ends the program with code 0"
finish

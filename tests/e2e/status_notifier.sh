# A StatusNotifierItem host instead of an XEmbed tray: the program registers its
# item with the tip, Activate opens the window, ContextMenu pops the menu (as
# Plasma asks for it), and the exported menu is the program's: "_Exit" in the
# layout, a click on it in the host's menu ends the program.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/sni_watcher.sh"

item() {
  gdbus call --session -d "$ITEM" -o /StatusNotifierItem "$@"
}

start_display
start_logind
start_sni_watcher
dir=$(install_copy)
start_tovik "$dir"

wait_for $REACT item_registered || fail "no item registered"
ITEM=$(registered_item)
owner=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
  -m org.freedesktop.DBus.GetConnectionUnixProcessID "$ITEM" | sed "s/.*uint32 \([0-9]*\).*/\1/")
[ "$owner" = "$TOVIK_PID" ] || fail "item $ITEM belongs to process $owner, not $TOVIK_PID"
tip=$(item -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip)
grep -qF "'Tovik will reboot soon...'" <<<"$tip" || fail "tip: $tip"
pass "the item is registered with its tip"

sleep 1
[ -z "$(mapped_windows)" ] || fail "windows mapped at start: $(mapped_windows)"
item -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
wait_for $REACT form_window >/dev/null || fail "Activate did not open the window"
pass "Activate opens the window"

item -m org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null
wait_for $REACT popup_window >/dev/null || fail "ContextMenu popped no menu"
xdotool key Escape
wait_for $REACT no_popup || fail "Escape left the menu open"
pass "ContextMenu pops the program's menu"

menu() {
  gdbus call --session -d "$ITEM" -o "$(item -m org.freedesktop.DBus.Properties.Get \
    org.kde.StatusNotifierItem Menu | sed "s/.*objectpath '\([^']*\)'.*/\1/")" "$@"
}
layout=$(menu -m com.canonical.dbusmenu.GetLayout 0 -- -1 '@as []')
grep -qF "'label': <'_Exit'>" <<<"$layout" || fail "layout: $layout"
exit_id=$(grep -o "<([0-9]*, {[^}]*'label': <'_Exit'>" <<<"$layout" | sed 's/^<(\([0-9]*\),.*/\1/')
[ -n "$exit_id" ] || fail "no id for \"_Exit\" in $layout"
# The host opens the menu: the program makes its right-button press and the
# menu it pops stays open for the host's click.
answer=$(menu -m com.canonical.dbusmenu.AboutToShow 0)
grep -qE '^\((true|false),\)$' <<<"$answer" || fail "AboutToShow: $answer"
no_popup || fail "a menu of the program's own opened for the host"
menu -m com.canonical.dbusmenu.Event "$exit_id" clicked '<0>' 0 >/dev/null
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"&Exit\" in the host's menu"
pass "the exported menu holds \"_Exit\", and the host's click on it ends the program"
finish

# A StatusNotifierWatcher that is there but will not show the item (it answers
# RegisterStatusNotifierItem with an error, or says no host is registered)
# counts as no watcher: without a tray the window shows for want of a
# notification area; beside trayer the no-host watcher leaves the icon docked
# by Qt; a refusing watcher that comes while the icon is docked leaves it
# docked. refused_item_tray.sh has the watcher that says a host is there.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/xembed_trays.sh"
source "$(dirname "$0")/lib/refused_item.sh"

start_display
start_openbox
start_logind
refused_without_tray error
refused_without_tray no-host
refused_with_tray no-host trayer
TRAY_HOST=trayer

# A watcher that comes while the icon is docked, says a host is there and
# refuses the item: the icon docks again and the window stays closed.
dir=$(install_copy late-watcher)
start_xembed_tray
t0=$EPOCHREALTIME
start_tovik "$dir"
wait_for $REACT icon_in_host || fail "no icon docked"
start_watcher error
wait_for $REACT asked_to_register || fail "the program did not offer the late watcher its item"
sleep 1
wait_for $REACT icon_in_host || fail "the icon did not dock again after the watcher refused it"
no_window_until "$t0" $((GRACE + 4)) "a late watcher refusing"
pass "a watcher that comes later and refuses the item: the icon docks again, no window"
stop_tovik "late watcher"
stop_watcher
stop_xembed_tray
finish

# A StatusNotifierWatcher that says a host is registered but answers
# RegisterStatusNotifierItem with an error, beside trayer and beside tint2: Qt
# would hand its own icon to that watcher too, so the icon docks by itself. It
# docks, no window opens, "&Hide" hides, and after the tray restarts the icon
# docks again and opens the window.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/xembed_trays.sh"
source "$(dirname "$0")/lib/refused_item.sh"

start_display
start_openbox
start_logind
refused_with_tray error trayer
refused_with_tray error tint2
finish

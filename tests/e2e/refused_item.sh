# A StatusNotifierWatcher that is there but will not show the item (it answers
# RegisterStatusNotifierItem with an error, or says no host is registered)
# counts as no watcher: the icon docks in the XEmbed tray where one runs, and
# the window shows for want of a notification area where none does.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/xembed_trays.sh"

TRAY_HOST=trayer

# The test's own watcher, refusing as $1 says ("error" or "no-host").
start_watcher() {
  $PY -m dbusmock --template "$E2E_LIB/refusing_watcher.py" --parameters "{\"refuse\": \"$1\"}" \
    >"$WORK/watcher-$1.log" 2>&1 &
  WATCHER_PID=$!
  PIDS+=("$WATCHER_PID")
  gdbus wait --session --timeout 10 org.kde.StatusNotifierWatcher || fail "the watcher did not start"
}

stop_watcher() {
  kill "$WATCHER_PID"
  wait "$WATCHER_PID" 2>/dev/null || true
}

asked_to_register() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Mock.GetCalls | grep -q "'RegisterStatusNotifierItem', \[<'org.kde.StatusNotifierItem-$TOVIK_PID-"
}

# With a tray: the icon docks, and no window opens.
refused_with_tray() {
  local refuse=$1 t0
  start_xembed_tray
  start_watcher "$refuse"
  dir=$(install_copy "tray-$refuse")
  t0=$EPOCHREALTIME
  start_tovik "$dir"
  wait_for $REACT asked_to_register || fail "the program did not offer the watcher its item ($refuse)"
  wait_for $REACT icon_in_host || fail "no icon docked beside a watcher that refuses ($refuse)"
  no_window_until "$t0" $((GRACE + 3)) "watcher refusing: $refuse"
  pass "a watcher that refuses ($refuse) beside a tray: the icon docks, no window"
  stop_tovik "$refuse, tray"
  stop_watcher
  stop_xembed_tray
}

# Without a tray: the window at about five seconds, with the notice.
refused_without_tray() {
  local refuse=$1 t0 shown
  start_watcher "$refuse"
  dir=$(install_copy "alone-$refuse")
  t0=$EPOCHREALTIME
  start_tovik "$dir"
  wait_for $REACT asked_to_register || fail "the program did not offer the watcher its item ($refuse)"
  wait_for $((GRACE + REACT)) form_window >/dev/null || fail "no window beside a watcher that refuses ($refuse)"
  shown=$(since "$t0")
  awk -v s="$shown" -v g=$GRACE 'BEGIN { exit !(s >= g - 0.5) }' || fail "the window showed at $shown s ($refuse)"
  grep -q "no notification area" "$dir/stderr.log" || fail "no notice ($refuse): $(cat "$dir/stderr.log")"
  pass "a watcher that refuses ($refuse) and no tray: the window shows at $shown s, with the notice"
  stop_tovik "$refuse, no tray"
  stop_watcher
}

start_display
start_logind
refused_without_tray error
refused_without_tray no-host
refused_with_tray no-host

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

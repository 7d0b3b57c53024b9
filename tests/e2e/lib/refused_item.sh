# shellcheck disable=SC2034  # dir is shared with the scripts that source this
# A StatusNotifierWatcher of the test's own that is there but will not show the
# item (lib/refusing_watcher.py), and the cases the refused_item scripts run
# with it. Source it after desktop.sh and xembed_trays.sh.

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

# With a tray ($2): the icon docks, no window opens, "&Hide" hides, and the
# icon docks again when the tray restarts.
refused_with_tray() {
  local refuse=$1 t0 gone
  TRAY_HOST=$2
  start_xembed_tray
  start_watcher "$refuse"
  dir=$(install_copy "tray-$refuse-$TRAY_HOST")
  t0=$EPOCHREALTIME
  start_tovik "$dir"
  wait_for $REACT asked_to_register || fail "the program did not offer the watcher its item ($refuse)"
  wait_for $REACT icon_in_host || fail "no icon docked in $TRAY_HOST beside a watcher that refuses ($refuse)"
  no_window_until "$t0" $((GRACE + 3)) "watcher refusing: $refuse, $TRAY_HOST"
  hide_hides "watcher refusing: $refuse, $TRAY_HOST"
  gone=$EPOCHREALTIME
  stop_xembed_tray
  sleep 1
  start_xembed_tray
  wait_for $REACT icon_in_host || fail "no icon docked after $TRAY_HOST restarted ($refuse)"
  no_window_until "$gone" $((GRACE + 3)) "watcher refusing: $refuse, $TRAY_HOST restarted"
  open_form "$(host_icon)"
  pass "a watcher that refuses ($refuse) beside $TRAY_HOST: the icon docks, no window, \"&Hide\" hides, the icon docks again after a restart and opens the window"
  stop_tovik "$refuse, $TRAY_HOST"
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


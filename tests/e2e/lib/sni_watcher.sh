# The StatusNotifierWatcher stand-in (sni_watcher.py, a dbusmock template with a
# host registered) for the scripts that call the program's item themselves.
# Source it after desktop.sh; call start_sni_watcher after start_display.

start_sni_watcher() {
  $PY -m dbusmock --template "$E2E_LIB/sni_watcher.py" >"$WORK/watcher.log" 2>&1 &
  PIDS+=($!)
  gdbus wait --session --timeout 10 org.kde.StatusNotifierWatcher || fail "the watcher did not start"
}

watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher "$@"
}

# The bus name the program registered its item under, from the stand-in's call log.
registered_item() {
  watcher -m org.freedesktop.DBus.Mock.GetCalls | grep -o "'RegisterStatusNotifierItem', \[<'[^']*'>\]" |
    head -1 | sed "s/.*<'\([^']*\)'>.*/\1/"
}

item_registered() {
  [ -n "$(registered_item)" ]
}

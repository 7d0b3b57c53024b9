# The real executable, headless, started the odd ways a shell, nohup or a
# service manager may start it: standard descriptors closed, standard error a
# pipe nobody reads, SIGHUP or SIGINT ignored. The settings file holds a time
# that cannot be read, so every run writes a report on its first tick.
source "$(dirname "$0")/../lib/harness.sh"

export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
passed=0

prepare() {
  local dir
  dir=$(install_copy "$1")
  printf '[Defaults]\nTime=not a time\n' >"$dir/tovik.INI"
  echo "$dir"
}

# Processor time used so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Ends the program with SIGTERM: it must still be running and exit with 0.
end_in_order() {
  local name=$1 pid=$2
  kill -0 "$pid" 2>/dev/null || {
    STOP_CODE=0
    wait "$pid" || STOP_CODE=$?
    fail "$name: the program ended by itself (exit code $STOP_CODE)"
  }
  stop_with TERM "$pid"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIGTERM"
}

# Standard output and error closed: the report must not go into a descriptor of
# ours (the signal pipe took 1 and 2, and the loop then woke for ever).
dir=$(prepare closed)
env -u DISPLAY -u WAYLAND_DISPLAY "$dir/tovik.bin" >&- 2>&- &
pid=$!
PIDS+=($pid)
sleep 4
ticks=$(cpu_ticks "$pid")
for fd in 1 2; do
  target=$(readlink "/proc/$pid/fd/$fd" || true)
  [ "$target" = /dev/null ] || fail "closed: descriptor $fd is $target, not /dev/null"
done
[ "$ticks" -lt 100 ] || fail "closed: $ticks clock ticks of processor time in 4 s: the loop spins"
end_in_order closed "$pid"
passed=$((passed + 1))

# Standard error a pipe whose reader has gone: the report fails, nothing more.
dir=$(prepare broken_pipe)
env -u DISPLAY -u WAYLAND_DISPLAY "$dir/tovik.bin" >/dev/null 2> >(exec true) &
pid=$!
PIDS+=($pid)
sleep 3
end_in_order broken_pipe "$pid"
passed=$((passed + 1))

# An ignored signal stays ignored; one that is not ends the program in order.
# Each row: name, signals ignored at start, signal sent, "runs" or "ends".
while read -r name ignored sent outcome; do
  dir=$(prepare "$name")
  # A background job of this shell would have SIGINT ignored already.
  ignore=()
  [ "$ignored" = - ] || ignore=(--ignore-signal="$ignored")
  env --default-signal=HUP,INT "${ignore[@]}" -u DISPLAY -u WAYLAND_DISPLAY \
    "$dir/tovik.bin" >/dev/null 2>&1 &
  pid=$!
  PIDS+=($pid)
  sleep 1.5
  kill -"$sent" "$pid"
  if [ "$outcome" = runs ]; then
    sleep 1.5
    end_in_order "$name" "$pid"
  else
    STOP_CODE=0
    wait "$pid" || STOP_CODE=$?
    [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after SIG$sent"
  fi
  passed=$((passed + 1))
done <<'EOF'
nohup HUP HUP runs
background_job INT INT runs
both_ignored HUP,INT HUP runs
hup_handled - HUP ends
int_handled - INT ends
EOF
echo "$passed passed, 0 failed"

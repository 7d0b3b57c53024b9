# Shared by the integration and end-to-end scripts: a private copy of the
# executable, a private D-Bus with the logind stand-in, a faked wall clock, and
# clean-up of every process started. Source it; it re-runs the calling script
# under dbus-run-session when no private bus is there yet.
set -euo pipefail

if [ -z "${TOVIK_HARNESS_BUS:-}" ]; then
  export TOVIK_HARNESS_BUS=1
  tmp_runtime=$(mktemp -d)
  chmod 700 "$tmp_runtime"
  export XDG_RUNTIME_DIR="$tmp_runtime" TOVIK_HARNESS_RUNTIME="$tmp_runtime"
  exec dbus-run-session -- bash "$0" "$@"
fi

TOVIK_SRC=$1
WORK=$(mktemp -d)
PIDS=()
PY=/usr/bin/python3

cleanup() {
  local pid tries
  for pid in "${PIDS[@]:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  # A process that does not end on SIGTERM (a failing test's hung program) is
  # killed after five seconds, so that the wait below cannot hang.
  for pid in "${PIDS[@]:-}"; do
    [ -n "$pid" ] || continue
    for tries in $(seq 50) kill; do
      kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" != Z ] ||
        break
      [ "$tries" != kill ] || kill -KILL "$pid" 2>/dev/null || true
      sleep 0.1
    done
  done
  for pid in "${PIDS[@]:-}"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
  # The runtime folder made before the re-run under dbus-run-session.
  [ -n "${TOVIK_HARNESS_RUNTIME:-}" ] && rm -rf "$TOVIK_HARNESS_RUNTIME"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  # What the programs said is often the reason.
  local log
  for log in "$WORK"/*/stderr.log; do
    [ -s "$log" ] || continue
    echo "--- ${log#"$WORK"/}:" >&2
    tail -n 20 "$log" >&2
  done
  exit 1
}

# Each check that held is counted; a failed one ends the script, so the summary
# at the end counts what ran.
PASSED=0
pass() {
  PASSED=$((PASSED + 1))
  echo "ok: $*"
}

finish() {
  echo "$PASSED passed, 0 failed"
}

# A copy of the executable in a folder of its own, so its settings file is private.
install_copy() {
  local dir=$WORK/${1:-app}
  mkdir -p "$dir"
  cp "$TOVIK_SRC" "$dir/tovik.bin"
  echo "$dir"
}

# The logind stand-in on the private bus, which stands in for the system bus.
start_logind() {
  export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
  $PY -m dbusmock --template logind >"$WORK/logind.log" 2>&1 &
  PIDS+=($!)
  gdbus wait --system --timeout 10 org.freedesktop.login1 || fail "logind stand-in did not start"
}

reboot_calls() {
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
    -m org.freedesktop.DBus.Mock.GetCalls 2>/dev/null | grep -o "'Reboot', \[<false>\]" | wc -l
}

# At least N restart requests recorded so far.
reboots_at_least() {
  [ "$(reboot_calls)" -ge "$1" ]
}

clear_calls() {
  gdbus call --system -d org.freedesktop.login1 -o /org/freedesktop/login1 \
    -m org.freedesktop.DBus.Mock.ClearCalls >/dev/null
}

# The machine's own architecture: a second one (i386, for Wine) makes the bare name ambiguous.
FAKETIME_LIB=$(dpkg -L "libfaketime:$(dpkg --print-architecture)" 2>/dev/null | grep '/libfaketime.so.1$' | head -1)

# Runs the program with the wall clock starting at the given local time today
# ("HH:MM:SS"); monotonic time stays real. Sets TOVIK_PID. The sanitizer suite
# names in TOVIK_KEEP_MODULES a library to preload as well.
start_tovik_at() {
  local dir=$1 clock=$2
  shift 2
  LD_PRELOAD="$FAKETIME_LIB${TOVIK_KEEP_MODULES:+ $TOVIK_KEEP_MODULES}" FAKETIME="@$(date +%F) $clock" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$@" "$dir/tovik.bin" >"$dir/stdout.log" 2>"$dir/stderr.log" &
  TOVIK_PID=$!
  PIDS+=($TOVIK_PID)
}

# Waits up to $1 seconds for the command to succeed.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# Sends a signal and sets STOP_CODE to the exit code once the process has
# ended (not in a subshell: only this shell may wait for its children).
stop_with() {
  local sig=$1 pid=$2
  kill -"$sig" "$pid"
  STOP_CODE=0
  wait "$pid" || STOP_CODE=$?
}

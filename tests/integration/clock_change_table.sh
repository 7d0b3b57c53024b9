# The days the clocks change (tests/data/clock_changes.txt) on the real
# executable. Each moment of a row is one short run: the wall clock, faked,
# starts 2.5 s before the moment in the row's zone (TZ), and a time namespace
# of the run's own sets the time since boot the row gives. "+" wants the first
# restart request at the first tick at or after the moment, "-" none while the
# run lasts (until 2.5 s after it). The runs go in parallel, each worker with a
# private bus and logind stand-in of its own, whose log dates each request.
source "$(dirname "$0")/../lib/harness.sh"

table=$(dirname "$0")/../data/clock_changes.txt
workers=${TOVIK_TABLE_WORKERS:-12}
zoneinfo=${TZDIR:-/usr/share/zoneinfo}
[ -f "$zoneinfo/Australia/Lord_Howe" ] || fail "tzdata is not installed"
if ! unshare -T --boottime 1 true 2>/dev/null; then
  echo "skipped: no time namespace for this user (the boot times need one)"
  exit 0
fi

# One hard link of the executable a run, so that each has a settings file of its own.
mkdir -p "$WORK/bin" "$WORK/results"
cp "$TOVIK_SRC" "$WORK/bin/tovik.bin"

probes=()
while IFS='|' read -r zone time boot moments; do
  zone=$(echo $zone)
  [ -n "$zone" ] && [ "${zone#\#}" = "$zone" ] || continue
  time=$(echo $time)
  boot=$(echo $boot)
  for moment in $moments; do probes+=("$zone|$time|$boot|$moment"); done
done <"$table"

# Seconds (with a fraction) of the system's uptime, and now.
real_uptime() { cut -d' ' -f1 /proc/uptime; }

# One run: writes "ok ..." or "FAIL ..." to its result file.
run_probe() {
  local n=$1 zone=$2 time=$3 boot=$4 moment=$5 log=$6
  local sign=${moment:0:1} at dir result=$WORK/results/$n
  at=$(date -d "${moment:1}" +%s)
  dir=$WORK/p$n
  mkdir -p "$dir"
  ln "$WORK/bin/tovik.bin" "$dir/tovik.bin"
  printf '[Defaults]\nTime=%s\n' "$time" >"$dir/tovik.INI"
  local start offset up boottime seen
  start=$(awk -v at="$at" 'BEGIN { printf "%.3f", at - 2.5 }')
  offset=$(awk -v s="$start" -v now="$(date +%s.%N)" 'BEGIN { printf "%+.3f", s - now }')
  if [ "$boot" = long ]; then
    up=$((7 * 86400))
  else
    up=$(awk -v s="$start" -v b="$(date -d "$boot" +%s)" 'BEGIN { printf "%d", s - b }')
  fi
  boottime=$(awk -v up="$up" -v real="$(real_uptime)" 'BEGIN { printf "%d", up - real }')
  seen=$(wc -l <"$log")
  TZ=$zone LD_PRELOAD="$FAKETIME_LIB${TOVIK_KEEP_MODULES:+ $TOVIK_KEEP_MODULES}" \
    FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    unshare -T --boottime "$boottime" env -u DISPLAY -u WAYLAND_DISPLAY "$dir/tovik.bin" \
    >"$dir/stdout.log" 2>"$dir/stderr.log" &
  local pid=$! end=$((SECONDS + 6)) first=""
  # Until the first request or 2.5 s after the moment (5 s after start).
  while [ $SECONDS -lt $end ]; do
    first=$(tail -n +$((seen + 1)) "$log" | awk '/ Reboot / { print $1; exit }')
    [ -z "$first" ] || break
    awk -v s="$start" -v o="$offset" -v now="$(date +%s.%N)" 'BEGIN { exit !(now + o < s + 5) }' ||
      break
    sleep 0.1
  done
  kill -TERM $pid 2>/dev/null
  wait $pid 2>/dev/null
  local what="$zone $time booted $boot, $moment"
  if [ "$sign" = - ]; then
    [ -z "$first" ] && echo "ok: $what: no request" >"$result" ||
      echo "FAIL $what: a request $(awk -v f="$first" -v o="$offset" -v at="$at" \
        'BEGIN { printf "%+.2f", f + o - at }') s from the moment" >"$result"
    return
  fi
  if [ -z "$first" ]; then
    echo "FAIL $what: no request" >"$result"
    return
  fi
  # The first tick at or after the moment comes within a second of it (and
  # half a second for a busy machine: the stand-in dates the call as it reads it).
  awk -v f="$first" -v o="$offset" -v at="$at" \
    'BEGIN { d = f + o - at; printf "%s %+.2f s\n", (d >= -0.05 && d <= 1.5) ? "ok" : "FAIL", d }' |
    { read -r verdict delta; echo "$verdict${verdict:+:} $what: first request $delta"; } >"$result"
}

worker() {
  local w=$1 addr=$WORK/bus$1 log=$WORK/logind$1.log
  dbus-daemon --session --nofork --address="unix:path=$addr" >/dev/null 2>&1 &
  local bus=$!
  trap 'kill $bus ${mock:-} 2>/dev/null' EXIT
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$addr
  : >"$log"
  wait_for 5 test -S "$addr" || { echo "FAIL worker $w: no bus" >"$WORK/results/w$w"; return; }
  $PY -m dbusmock --template logind -l "$log" >/dev/null 2>&1 &
  mock=$!
  gdbus wait --system --timeout 10 org.freedesktop.login1 ||
    { echo "FAIL worker $w: no logind stand-in" >"$WORK/results/w$w"; return; }
  local i
  for ((i = w; i < ${#probes[@]}; i += workers)); do
    IFS='|' read -r zone time boot moment <<<"${probes[i]}"
    run_probe "$i" "$zone" "$time" "$boot" "$moment" "$log"
  done
}

started=$SECONDS
for ((w = 0; w < workers; ++w)); do
  worker $w &
  PIDS+=($!)
done
for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
PIDS=()

failed=$(cat "$WORK"/results/* | grep -c '^FAIL' || true)
ran=$(ls "$WORK/results" | wc -l)
grep -h '^FAIL' "$WORK"/results/* >&2 || true
[ "$ran" -eq ${#probes[@]} ] || fail "$ran of ${#probes[@]} runs reported"
latest=$(grep -ho 'first request [+-][0-9.]*' "$WORK"/results/* | awk '{ print $3 }' | sort -g | tail -1)
echo "${#probes[@]} runs in $((SECONDS - started)) s; the latest first request $latest s after its moment"
[ "$failed" -eq 0 ] || fail "$failed of ${#probes[@]} runs"
echo "$ran passed, 0 failed"

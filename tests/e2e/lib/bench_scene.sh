# Run by bench/tray_start.sh, not by CTest: one host's scene, and the time from
# exec to the host reading the item, for tovik.bin and the floor in turn.
# Arguments: tovik.bin, the floor, the Wayland pointer.
if [ "${TOVIK_BENCH_HOST:-}" = waybar ]; then
  source "$(dirname "$0")/as_user.sh"
fi
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/hosts.sh"
if [ "$TOVIK_BENCH_HOST" = waybar ]; then
  source "$(dirname "$0")/wayland.sh"
  WL_POINTER=$3
fi
FLOOR=$2

start_session "$TOVIK_BENCH_HOST"
start_panel
dir=$(install_copy)
cp "$FLOOR" "$dir/floor"

read_seen() {
  grep -q 'path=/StatusNotifierItem; interface=org.freedesktop.DBus.Properties' "$WORK/mon.log"
}

# Milliseconds from the exec of "$@" to the host's first read of the item.
one_start() {
  : >"$WORK/mon.log"
  dbus-monitor "type='method_call',interface='org.freedesktop.DBus.Properties',path='/StatusNotifierItem'" \
    >"$WORK/mon.log" 2>&1 &
  local mon=$! pid t0 t1
  sleep 0.3
  t0=$(date +%s.%N)
  if [ "$TOVIK_BENCH_HOST" = waybar ]; then
    QT_QPA_PLATFORM=wayland "$@" >/dev/null 2>&1 &
  else
    "$@" >/dev/null 2>&1 &
  fi
  pid=$!
  wait_for 10 read_seen || fail "no read of the item"
  t1=$(grep -m1 'path=/StatusNotifierItem; interface=org.freedesktop.DBus.Properties' "$WORK/mon.log" |
    sed 's/.*time=\([0-9.]*\).*/\1/')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  kill "$mon"
  wait "$mon" 2>/dev/null || true
  wait_for 10 test -z "$(registered_items)" || true
  sleep 0.3
  echo "$t0 $t1" | awk '{printf "%.0f\n", ($2 - $1) * 1000}'
}

median() {
  sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'
}

: >"$WORK/tovik.ms"
: >"$WORK/floor.ms"
for _ in $(seq "$TOVIK_BENCH_RUNS"); do
  one_start "$dir/tovik.bin" >>"$WORK/tovik.ms"
  one_start "$dir/floor" >>"$WORK/floor.ms"
done
echo "tovik.bin: $(tr "\n" " " <"$WORK/tovik.ms")"; echo "floor: $(tr "\n" " " <"$WORK/floor.ms")"
t=$(median <"$WORK/tovik.ms")
f=$(median <"$WORK/floor.ms")
echo "$TOVIK_BENCH_HOST: exec to icon read by the host, median of $TOVIK_BENCH_RUNS:" \
  "tovik.bin $t ms ($(sort -n "$WORK/tovik.ms" | head -1)-$(sort -n "$WORK/tovik.ms" | tail -1))," \
  "floor $f ms ($(sort -n "$WORK/floor.ms" | head -1)-$(sort -n "$WORK/floor.ms" | tail -1))," \
  "ratio $(awk -v t="$t" -v f="$f" 'BEGIN {printf "%.2f", t / f}')"

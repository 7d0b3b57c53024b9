#!/usr/bin/env bash
# What tovik.bin costs at rest, beside the floor: a minimal Qt 6 tray program
# with a 1 s timer (bench/floor). Both run under Xvfb with a real XEmbed tray
# (trayer), on a private D-Bus with the logind stand-in as the system bus.
#
#   bash bench/idle.sh [--quick] [BUILD_DIR]     (BUILD_DIR defaults to build)
#
# Measures, for each program: wakeups per second (voluntary context switches of
# all its threads), resident memory, CPU time, the time from exec to the icon
# docked; for tovik.bin also the time from the reboot window's opening (the wall
# clock, faked, reaching the reboot time) to logind receiving Reboot. Prints a
# table with the ratios to the floor. --quick shortens every span and count.
set -euo pipefail

quick=0
if [ "${1:-}" = "--quick" ]; then
  quick=1
  shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-${BUILD_DIR:-$root/build}}")

if [ $quick = 1 ]; then
  wake_span=5 cpu_span=10 dock_runs=3 restart_runs=3 settle=1
else
  wake_span=30 cpu_span=60 dock_runs=20 restart_runs=20 settle=3
fi

# A private session bus (which also stands in for the system bus) and runtime
# folder, so that no desktop's bus or StatusNotifierItem watcher is found.
if [ -z "${TOVIK_IDLE_BUS:-}" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja >/dev/null
  fi
  cmake --build "$build" --target tovik.bin tovik_floor >"$build/idle-build.log" 2>&1 || {
    cat "$build/idle-build.log" >&2
    exit 1
  }
  export TOVIK_IDLE_BUS=1
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/tovik-idle-runtime.XXXXXX")
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR="$runtime"
  status=0
  dbus-run-session -- bash "$0" $([ $quick = 1 ] && echo --quick) "$build" || status=$?
  rm -rf "$runtime"
  exit $status
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tovik-idle.XXXXXX")
# Processes still running: the display, the tray, the logind stand-in, and the
# programs under measurement until stop() has reaped them, so that no process
# id is signalled after it could have been reused.
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
forget() {
  local kept=() pid
  for pid in "${PIDS[@]:-}"; do [ "$pid" != "$1" ] && kept+=("$pid"); done
  PIDS=("${kept[@]:-}")
}
trap cleanup EXIT
fail() {
  echo "idle.sh: $*" >&2
  exit 1
}
note() { echo "# $*" >&2; }

mkdir -p "$WORK/tovik"
cp "$build/app/tovik.bin" "$WORK/tovik/tovik.bin"
FLOOR=$build/bench/floor/tovik_floor
TOVIK=$WORK/tovik/tovik.bin
[ -x "$FLOOR" ] || fail "no floor program at $FLOOR (configured with TOVIK_QT=OFF?)"
unset WAYLAND_DISPLAY SESSION_MANAGER
export QT_QPA_PLATFORM=xcb

# --- The display and the tray ---
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(cat "$WORK/display")
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
  --SetDockType true --transparent false >/dev/null 2>&1 &
PIDS+=($!)
panel=
for _ in $(seq 100); do
  panel=$(xwininfo -root -tree 2>/dev/null | awk '/"panel": \("panel" "trayer"\)/{print $1; exit}')
  [ -n "$panel" ] && break
  sleep 0.05
done
[ -n "$panel" ] || fail "trayer did not start"

# The logind stand-in.
export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
LOGIND_LOG=$WORK/logind.log
/usr/bin/python3 -m dbusmock --template logind -l "$LOGIND_LOG" >/dev/null 2>&1 &
PIDS+=($!)
gdbus wait --system --timeout 10 org.freedesktop.login1 || fail "logind stand-in did not start"
FAKETIME_LIB=$(dpkg -L "libfaketime:$(dpkg --print-architecture)" 2>/dev/null | grep '/libfaketime.so.1$' | head -1)
[ -n "$FAKETIME_LIB" ] || fail "libfaketime is not installed"

# Whether the program of WM_CLASS instance $1 has its icon docked: a window of
# that class inside the tray's panel. One X query, so it can be polled fast.
docked() { xwininfo -tree -id "$panel" 2>/dev/null | grep -qF "(\"$1\" "; }

# Starts a program in the background; sets STARTED_PID and STARTED_AT
# (microseconds, taken just before the fork).
start() {
  STARTED_AT=${EPOCHREALTIME/./}
  "$@" >>"$WORK/programs.log" 2>&1 &
  STARTED_PID=$!
  PIDS+=($STARTED_PID)
}
stop() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  forget "$1"
}
# Waits up to 10 s for the icon of class $1; prints the microseconds since
# STARTED_AT, or nothing.
time_to_dock() {
  local end=$((SECONDS + 10))
  until docked "$1"; do
    [ $SECONDS -lt $end ] || return 0
  done
  echo $((${EPOCHREALTIME/./} - STARTED_AT))
}
# Waits for the icon to leave the tray, so the next run starts from none.
wait_undocked() {
  local end=$((SECONDS + 5))
  while docked "$1" && [ $SECONDS -lt $end ]; do sleep 0.02; done
}

# Sum over all threads of a process; $2 is a field of /proc/PID/task/*/status.
threads_sum() { cat /proc/"$1"/task/*/status 2>/dev/null | awk -v f="$2:" '$1 == f {s += $2} END {print s + 0}'; }
# utime + stime of the process (all threads), in clock ticks.
cpu_ticks() { awk '{sub(/^.*\) /, ""); print $12 + $13}' /proc/"$1"/stat; }
# Time on a CPU of all threads, in nanoseconds (finer than the ticks above).
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
rss_kib() { awk '$1 == "VmRSS:" {print $2}' /proc/"$1"/status; }
thread_count() { ls /proc/"$1"/task | wc -l; }
# Per-thread wakeups: "tid:name count" lines, for the report's detail.
thread_switches() {
  local t
  for t in /proc/"$1"/task/*; do
    printf '%s:%s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
      "$(awk '$1 == "voluntary_ctxt_switches:" {print $2}' "$t/status")"
  done
}

median() { sort -n | awk '{a[NR] = $1} END {if (NR == 0) print ""; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
maximum() { sort -n | tail -1; }
CLK_TCK=$(getconf CLK_TCK)

# --- Idle: both programs side by side over the same spans ---
note "idle: ${wake_span} s of wakeups, ${cpu_span} s of CPU time, both programs at once"
start "$FLOOR"
floor_pid=$STARTED_PID
[ -n "$(time_to_dock tovik_floor)" ] || fail "the floor's icon did not dock"
start "$TOVIK"
tovik_pid=$STARTED_PID
tovik_docks=1
[ -n "$(time_to_dock tovik)" ] || {
  tovik_docks=0
  note "tovik.bin's icon did not dock; its figures are those of a program without an icon"
}
sleep "$settle"

declare -A vcs0 vcs1 cpu0 cpu1 ns0 ns1 rss threads detail0
for p in floor tovik; do
  pid_var=${p}_pid
  pid=${!pid_var}
  vcs0[$p]=$(threads_sum "$pid" voluntary_ctxt_switches)
  cpu0[$p]=$(cpu_ticks "$pid")
  ns0[$p]=$(run_ns "$pid")
  detail0[$p]=$(thread_switches "$pid")
done
sleep "$wake_span"
for p in floor tovik; do
  pid_var=${p}_pid
  pid=${!pid_var}
  vcs1[$p]=$(threads_sum "$pid" voluntary_ctxt_switches)
  new=$(thread_switches "$pid")
  note "$p threads, wakeups in ${wake_span} s:" $(join <(sort <<<"${detail0[$p]}") <(sort <<<"$new") |
    awk '{printf "%s=%d ", $1, $3 - $2}')
done
sleep $((cpu_span - wake_span))
for p in floor tovik; do
  pid_var=${p}_pid
  pid=${!pid_var}
  cpu1[$p]=$(cpu_ticks "$pid")
  ns1[$p]=$(run_ns "$pid")
  rss[$p]=$(rss_kib "$pid")
  threads[$p]=$(thread_count "$pid")
done
stop "$tovik_pid"
stop "$floor_pid"
wait_undocked tovik
wait_undocked tovik_floor

# --- Start to docked: alternating, after one unrecorded start of each ---
# "text" is the floor laying out one hidden label before it shows its icon.
note "start to docked: $dock_runs runs of each"
: >"$WORK/dock.floor"
: >"$WORK/dock.tovik"
: >"$WORK/dock.text"
for run in $(seq 0 "$dock_runs"); do
  for p in floor text tovik; do
    case $p in
      floor) start "$FLOOR" ;;
      text) start "$FLOOR" --measure-text ;;
      tovik) start "$TOVIK" ;;
    esac
    class=$([ $p = tovik ] && echo tovik || echo tovik_floor)
    us=$(time_to_dock $class)
    stop "$STARTED_PID"
    wait_undocked $class
    [ "$run" -gt 0 ] && [ -n "$us" ] && echo "$us" >>"$WORK/dock.$p"
  done
done

# --- Reboot window opening to the restart request ---
# The wall clock is faked by a whole number of seconds so that it reaches the
# reboot time (6:00:00 AM, the default) at a known real moment, three seconds
# after the start; the monotonic clock and so the program's timer stay real.
note "reboot window to Reboot received: $restart_runs runs"
printf '[Defaults]\nTime=6:00:00 AM\n' >"$WORK/tovik/tovik.INI"
reboot_at=$(date -d '06:00:00' +%s)
: >"$WORK/restart"
early=0
for run in $(seq "$restart_runs"); do
  opens=$((${EPOCHREALTIME%.*} + 3))
  offset=$((reboot_at - opens))
  [ $offset -ge 0 ] && offset=+$offset
  logged=$(wc -l <"$LOGIND_LOG")
  LD_PRELOAD="$FAKETIME_LIB" FAKETIME="$offset" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$TOVIK" >>"$WORK/programs.log" 2>&1 &
  pid=$!
  PIDS+=($pid)
  first=
  while [ ${EPOCHREALTIME%.*} -lt $((opens + 3)) ]; do
    first=$(tail -n +$((logged + 1)) "$LOGIND_LOG" | awk '$2 ~ /^Reboot/ {print $1; exit}')
    [ -n "$first" ] && break
    sleep 0.05
  done
  stop "$pid"
  if [ -z "$first" ]; then
    note "run $run: no Reboot within 3 s of the window's opening"
    echo 99999 >>"$WORK/restart"
    continue
  fi
  ms=$(awk -v t="$first" -v o="$opens" 'BEGIN {printf "%.0f", (t - o) * 1000}')
  [ "$ms" -lt 0 ] && early=$((early + 1))
  echo "$ms" >>"$WORK/restart"
done

# --- The table ---
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || b + 0 == 0) print "n/a"; else printf "%.2f", a / b}'; }
num() { awk -v x="$1" -v d="$2" 'BEGIN {if (x == "") print "n/a"; else printf "%." d "f", x}'; }
# "yes" when every pair "value limit" has a number at most its limit.
within() {
  awk 'BEGIN {ok = 1; for (i = 1; i < ARGC; i += 2) {
    if (ARGV[i] !~ /^-?[0-9.]+$/ || ARGV[i] + 0 > ARGV[i + 1] + 0) ok = 0 }
    print ok ? "yes" : "no"; exit}' "$@"
}
declare -A wake cpums runms dockms
d=$(median <"$WORK/dock.text")
dockms[text]=$([ -n "$d" ] && awk -v u="$d" 'BEGIN {print u / 1000}' || true)
for p in floor tovik; do
  wake[$p]=$(awk -v a="${vcs0[$p]}" -v b="${vcs1[$p]}" -v s="$wake_span" 'BEGIN {print (b - a) / s}')
  cpums[$p]=$(awk -v a="${cpu0[$p]}" -v b="${cpu1[$p]}" -v t="$CLK_TCK" 'BEGIN {print (b - a) * 1000 / t}')
  runms[$p]=$(awk -v a="${ns0[$p]}" -v b="${ns1[$p]}" 'BEGIN {print (b - a) / 1e6}')
  d=$(median <"$WORK/dock.$p")
  dockms[$p]=$([ -n "$d" ] && awk -v u="$d" 'BEGIN {print u / 1000}' || true)
done
rmed=$(median <"$WORK/restart")
rmax=$(maximum <"$WORK/restart")
rss_mib_f=$(awk -v k="${rss[floor]}" 'BEGIN {print k / 1024}')
rss_mib_t=$(awk -v k="${rss[tovik]}" 'BEGIN {print k / 1024}')
wake_ratio=$(ratio "${wake[tovik]}" "${wake[floor]}")
rss_ratio=$(ratio "${rss[tovik]}" "${rss[floor]}")
dock_ratio=$(ratio "${dockms[tovik]}" "${dockms[floor]}")
cpu_ratio=$(ratio "${runms[tovik]}" "${runms[floor]}")

echo "Machine: $(nproc) CPUs, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
  "$(uname -sr); Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo '?')." \
  "Spans: wakeups ${wake_span} s, CPU ${cpu_span} s; $dock_runs starts; $restart_runs restarts."
[ $tovik_docks = 1 ] || echo "tovik.bin did not dock its icon: its idle figures lack the icon."
echo
echo "| measure | tovik.bin | floor | ratio | target | met |"
echo "| --- | ---: | ---: | ---: | --- | --- |"
echo "| wakeups per second (voluntary context switches, all threads, ${wake_span} s) |" \
  "$(num "${wake[tovik]}" 2) | $(num "${wake[floor]}" 2) | $wake_ratio |" \
  "≤ 1.15/s and ≤ 1.2× floor |" \
  "$(within "${wake[tovik]}" 1.15 "$wake_ratio" 1.2) |"
echo "| resident memory, VmRSS (MiB) | $(num "$rss_mib_t" 1) | $(num "$rss_mib_f" 1) | $rss_ratio |" \
  "≤ 1.15× floor | $(within "$rss_ratio" 1.15) |"
echo "| CPU time over ${cpu_span} s, utime + stime (ms) | $(num "${cpums[tovik]}" 0) |" \
  "$(num "${cpums[floor]}" 0) | $(ratio "${cpums[tovik]}" "${cpums[floor]}") | — | — |"
echo "| time on CPU over ${cpu_span} s, schedstat (ms) | $(num "${runms[tovik]}" 1) |" \
  "$(num "${runms[floor]}" 1) | $cpu_ratio | ≤ 1.5× floor | $(within "$cpu_ratio" 1.5) |"
echo "| threads | ${threads[tovik]} | ${threads[floor]} | — | — | — |"
echo "| exec to icon docked, median of $dock_runs (ms) | $(num "${dockms[tovik]}" 0) |" \
  "$(num "${dockms[floor]}" 0) | $dock_ratio | ≤ 1.1× floor |" \
  "$(within "$dock_ratio" 1.1) |"
echo "| the same for the floor laying out one hidden label first (ms) | — |" \
  "$(num "${dockms[text]}" 0) | $(ratio "${dockms[tovik]}" "${dockms[text]}") | — | — |"
echo "| reboot window opens to Reboot received, median / max of $restart_runs (ms) |" \
  "$rmed / $rmax | — | — | ≤ 1000 ms in every run |" \
  "$(within "$rmax" 1000 "$early" 0) |"
[ $early = 0 ] || echo "$early restart request(s) came before the window opened."
note "start to docked (µs): floor $(tr '\n' ' ' <"$WORK/dock.floor"); floor with a label" \
  "$(tr '\n' ' ' <"$WORK/dock.text"); tovik $(tr '\n' ' ' <"$WORK/dock.tovik")"
note "window to Reboot (ms): $(tr '\n' ' ' <"$WORK/restart")"

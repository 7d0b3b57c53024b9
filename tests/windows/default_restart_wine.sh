#!/usr/bin/env bash
# The first start in a folder its user cannot write (as under Program Files):
# after the "Unable to write to ..." box the missing settings file gives the
# default, and at 6:00:00 AM tovik.exe asks for the restart, which under Wine
# ends the Wine session only (WM_QUERYENDSESSION, WM_ENDSESSION, exit 0). The
# clock is faked (libfaketime of the program's width) to just before 6 AM.
# Usage: default_restart_wine.sh WINE_RUN STATE TOVIK.EXE PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 probe=$4
case "$(x86_64-w64-mingw32-objdump -f "$exe" | sed -n 's/.*file format //p')" in
  pei-i386) faketime_lib=/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1 ;;
  *) faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 ;;
esac
if [ ! -f "$faketime_lib" ]; then
  echo "SKIP: no $faketime_lib (Debian's libfaketime for this width)" >&2
  exit 77
fi
source "$(dirname "$0")/wine_lib.sh"

place_tovik readonly
chmod a-w "$dir"
boot=$(cat /proc/sys/kernel/random/boot_id)
# The monotonic clock stays real: Wine's timers and the uptime run on it.
(cd "$dir" && FAKETIME="@$(date -d tomorrow +%F) 05:59:52" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  LD_PRELOAD="$faketime_lib" WINEDEBUG=trace+msg exec wine tovik.exe 2>"$WORK/msg.log") &
TOVIK_PID=$!
PIDS+=("$TOVIK_PID")
wait_for $REACT box_says "Unable to write to" || fail "no box at the start: $(boxes)"
answer_box
wait_for $REACT boxes_are 0 || fail "the box stayed after Enter: $(boxes)"
pass "read-only folder: the \"Unable to write to\" box, answered before 6 AM"
wait_exit 30 "$TOVIK_PID"
[ "$CODE" -eq 0 ] || fail "exit code $CODE; no restart at the default time"
grep -q 'WM_QUERYENDSESSION' "$WORK/msg.log" || fail "no WM_QUERYENDSESSION"
grep -q 'WM_ENDSESSION' "$WORK/msg.log" || fail "no WM_ENDSESSION"
[ "$(cat /proc/sys/kernel/random/boot_id)" = "$boot" ] || fail "the host restarted?"
pass "at 6:00:00 AM, the default, the restart request ends the Wine session; exit 0"
echo "$PASSED passed, 0 failed"

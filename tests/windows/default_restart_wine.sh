#!/usr/bin/env bash
# The first start in a folder its user cannot write (as under Program Files):
# the missing settings file gives the default, and at 6:00:00 AM tovik.exe asks
# for the restart, which under Wine ends the Wine session only
# (WM_QUERYENDSESSION, WM_ENDSESSION, exit 0). The program's time zone is one
# whose local time is just after 6 AM now (Wine takes its bias from TZ, in
# whole minutes), which works for both widths, where faketime's library would
# have to match the loader's.
# Usage: default_restart_wine.sh WINE_RUN STATE TOVIK.EXE PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 probe=$4
source "$(dirname "$0")/wine_lib.sh"
need_readonly_folders

# Late in a minute the window (6:00:00 to 6:01:00) could close before the first
# tick: wait for the next one.
second=$(date -u +%-S)
if [ "$second" -ge 45 ]; then sleep $((61 - second)); fi
now=$(date -u +%s)
minutes=$(((6 * 60 - (now / 60) % 1440 + 1440) % 1440))
zone=$(printf 'TVK-%02d:%02d' $((minutes / 60)) $((minutes % 60)))
[ "$(TZ=$zone date +%H:%M)" = 06:00 ] || fail "time zone $zone gives $(TZ=$zone date +%T)"

place_tovik readonly
chmod a-w "$dir"
boot=$(cat /proc/sys/kernel/random/boot_id)
(cd "$dir" && TZ=$zone WINEDEBUG=trace+msg exec wine tovik.exe 2>"$WORK/msg.log") &
TOVIK_PID=$!
PIDS+=("$TOVIK_PID")
wait_exit 30 "$TOVIK_PID"
[ "$CODE" -eq 0 ] || fail "exit code $CODE; no restart at the default time"
grep -q 'WM_QUERYENDSESSION' "$WORK/msg.log" || fail "no WM_QUERYENDSESSION: no restart request"
grep -q 'WM_ENDSESSION' "$WORK/msg.log" || fail "no WM_ENDSESSION"
[ ! -e "$dir/tovik.INI" ] || fail "a settings file in a read-only folder?"
[ "$(cat /proc/sys/kernel/random/boot_id)" = "$boot" ] || fail "the host restarted?"
pass "read-only folder, no settings file: at $(TZ=$zone date +%T), the default time, the restart request ends the Wine session; exit 0"
echo "$PASSED passed, 0 failed"

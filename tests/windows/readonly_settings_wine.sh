#!/usr/bin/env bash
# tovik.exe where its user cannot write (a folder without write permission, as
# under Program Files), and Close on its taskbar button (WM_CLOSE to the
# application window) while an error box is open:
# - no settings file: one "Unable to write to ..." box at the start; after OK
#   the ticks report nothing (a missing file is the default, not unreadable);
# - a file that is there and cannot be read: one "Unable to read ..." box, and
#   Close ends the program with 0;
# - a report that came while the start's box was open, shown when that box is
#   closed (the main form does not exist yet): Close ends the program with 0;
# - "... is not a valid date and time" open: Close ends the program with 0.
# The wineserver runs without the right to pass over permission bits
# (windows/wine-run.sh), so the folder is read-only for it as root too.
# Usage: readonly_settings_wine.sh WINE_RUN STATE TOVIK.EXE PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 probe=$4
source "$(dirname "$0")/wine_lib.sh"
need_readonly_folders

# Closes the program through its application window while a box is open; it
# must end with 0 and leave no box.
close_ends_it() {
  probe close "$win_exe"
  wait_exit $REACT "$TOVIK_PID"
  [ "$CODE" -eq 0 ] || fail "$1: exit code $CODE after Close"
}

place_tovik readonly
chmod a-w "$dir"
start_tovik
wait_for $REACT boxes_are 1 || fail "no box at the start: $(boxes)"
box_says "Unable to write to $(winepath -w "$dir")\\tovik.INI." || fail "box: $(boxes)"
[ ! -e "$dir/tovik.INI" ] || fail "a settings file in a read-only folder?"
answer_box
wait_for $REACT boxes_are 0 || fail "the box stayed after Enter"
sleep 3  # three ticks
boxes_are 0 || fail "a tick reported: $(boxes)"
pass "read-only folder: one \"Unable to write to\" box, then the ticks report nothing"
close_ends_it "no box"

# A file that is there but cannot be read.
chmod u+w "$dir"
printf '[Defaults]\r\nTime=6:00:00 AM\r\n' >"$dir/tovik.INI"
chmod 000 "$dir/tovik.INI"
chmod a-w "$dir"
start_tovik
wait_for $REACT box_says "Unable to read $(winepath -w "$dir")\\tovik.INI." ||
  fail "no \"Unable to read\" box: $(boxes)"
sleep 2
boxes_are 1 || fail "boxes: $(boxes)"
pass "an unreadable file: one \"Unable to read\" box"
close_ends_it "Unable to read"
pass "Close while the \"Unable to read\" box is open ends the program with 0"

# No file at the start, and an unreadable one by the first ticks: the reports of
# the ticks wait behind the start's box and come while the form is still being
# created.
chmod u+w "$dir"
rm -f "$dir/tovik.INI"
chmod a-w "$dir"
start_tovik
wait_for $REACT box_says "Unable to write to" || fail "no box at the start: $(boxes)"
chmod u+w "$dir"
printf '[Defaults]\r\nTime=6:00:00 AM\r\n' >"$dir/tovik.INI"
chmod 000 "$dir/tovik.INI"
chmod a-w "$dir"
sleep 2
answer_box
wait_for $REACT box_says "Unable to read" || fail "no \"Unable to read\" after the first: $(boxes)"
close_ends_it "Unable to read during the start"
pass "Close while a report of the start's ticks is open ends the program with 0"

chmod u+w "$dir"
chmod 600 "$dir/tovik.INI"
printf '[Defaults]\r\nTime=6:60:00 AM\r\n' >"$dir/tovik.INI"
start_tovik
wait_for $REACT box_says "'6:60:00 AM' is not a valid date and time." || fail "no box: $(boxes)"
close_ends_it "not a valid date and time"
pass "Close while the \"not a valid date and time\" box is open ends the program with 0"
echo "$PASSED passed, 0 failed"

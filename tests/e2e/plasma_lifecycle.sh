# KDE Plasma: a program started before the panel gets its icon when the panel
# comes; two instances show two icons; the icons come back after plasmashell
# restarts; SIGTERM ends each instance with code 0 and takes its icon away.
SCENE_NEEDS="plasmashell kwin_x11 runuser"
SCENE_USER=tvk-plasma
source "$(dirname "$0")/lib/scene.sh"
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/plasma.sh"

start_display
plasma_session_env
start_kwin
first=$(install_copy first)
start_tovik_plasma "$first"
first_pid=$TOVIK_PID
wait_for $REACT test -f "$first/tovik.INI" || fail "the program did not start"
sleep 1
start_plasmashell
wait_for $REACT plasma_icons_are 1 || fail "$(plasma_icon_count) icons once the panel came, expected 1"
[ -n "$(items_of "$first_pid")" ] || fail "no item of the first instance: $(registered_items)"
pass "a program started before the panel gets its icon when the panel comes"

second=$(install_copy second)
start_tovik_plasma "$second"
second_pid=$TOVIK_PID
wait_for $REACT plasma_icons_are 2 || fail "$(plasma_icon_count) icons with two instances, expected 2"
[ -n "$(items_of "$second_pid")" ] || fail "no item of the second instance: $(registered_items)"
pass "two instances show two icons"

stop_plasmashell
wait_for $REACT plasma_icons_are 0 || fail "icons with plasmashell gone: $(tray_icons_plasma)"
start_plasmashell
wait_for $REACT plasma_icons_are 2 || fail "$(plasma_icon_count) icons after plasmashell restarted, expected 2"
pass "both icons come back after plasmashell restarts"

stop_with TERM "$first_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the first instance"
wait_for $REACT plasma_icons_are 1 || fail "$(plasma_icon_count) icons after the first instance ended"
[ -n "$(items_of "$second_pid")" ] || fail "the second instance lost its item"
stop_with TERM "$second_pid"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of the second instance"
wait_for $REACT plasma_icons_are 0 || fail "icons left: $(tray_icons_plasma)"
pass "SIGTERM ends each instance with code 0 and removes its icon"
finish

# Hostile callers of the icon's D-Bus objects (the StatusNotifierItem and its
# exported menu), which any process of the user may call: a call that asks for
# too much is refused and the once-a-second check goes on; a call whose
# signature is not the method's gets InvalidArgs and does nothing; presses that
# keep coming leave one menu open, not one inside another.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/sni_watcher.sh"

caller() {
  $PY "$E2E_LIB/sni_caller.py" "$ITEM" "$@"
}

start_display
start_logind
start_sni_watcher
dir=$(install_copy)
# The restart minute (6:00 AM by default) comes two seconds after the start: from
# then on each tick asks for a restart, which shows that the check runs (the
# requests below it need the first seconds of that minute only).
start_tovik "$dir" 05:59:58
wait_for $REACT item_registered || fail "no item registered"
ITEM=$(registered_item)
wait_for $REACT reboots_at_least 1 || fail "no restart requested in the restart minute"

# --- A request too big to answer --------------------------------------------
# IDS NAMES | what GetGroupProperties answers
group_cases=(
  "2 0|ok 2"
  "1024 1024|ok 1024"
  "1025 1|error org.freedesktop.DBus.Error.LimitsExceeded"
  "1 1025|error org.freedesktop.DBus.Error.LimitsExceeded"
)
for case in "${group_cases[@]}"; do
  IFS='|' read -r size want <<<"$case"
  # shellcheck disable=SC2086  # two numbers
  answer=$(caller group $size)
  [[ "$answer" == "$want seconds "* ]] || fail "GetGroupProperties of $size: $answer, not $want"
done
# One that would take the loop for good while the check should go on.
before=$(reboot_calls)
caller group 100000 100000 >"$WORK/group.out" &
group_pid=$!
wait_for $REACT reboots_at_least $((before + 2)) ||
  fail "the check stopped during a GetGroupProperties of 10^5 ids and names: $before restart requests before, $(reboot_calls) after"
wait "$group_pid"
echo "GetGroupProperties of 10^5 ids and names: $(cat "$WORK/group.out")"
grep -q "^error org.freedesktop.DBus.Error.LimitsExceeded " "$WORK/group.out" ||
  fail "GetGroupProperties of 10^5 ids and names: $(cat "$WORK/group.out")"
pass "GetGroupProperties answers up to 1024 ids and names and refuses more; the check goes on"

# --- Signatures that are not the method's -------------------------------------
item_path=/StatusNotifierItem
menu_path=/MenuBar
sni=org.kde.StatusNotifierItem
menu=com.canonical.dbusmenu
props=org.freedesktop.DBus.Properties
invalid=org.freedesktop.DBus.Error.InvalidArgs
# PATH INTERFACE MEMBER SIGNATURE ARGUMENTS | the answer
signature_cases=(
  "$item_path $sni Activate ss [\"1\",\"2\"]|error $invalid"
  "$item_path $sni Activate - []|error $invalid"
  "$item_path $sni SecondaryActivate iii [1,2,3]|error $invalid"
  "$item_path $sni ContextMenu u [1]|error $invalid"
  "$item_path $sni Scroll ii [1,2]|error $invalid"
  "$item_path $props Get ii [1,2]|error $invalid"
  "$item_path $props Get s [\"$sni\"]|error $invalid"
  "$item_path $props Get ss [\"$sni\",\"Nothing\"]|error org.freedesktop.DBus.Error.UnknownProperty"
  "$item_path $props GetAll as [[\"$sni\"]]|error $invalid"
  "$item_path $props Set ss [\"$sni\",\"Id\"]|error $invalid"
  "$menu_path $menu GetLayout sss [\"0\",\"-1\",\"\"]|error $invalid"
  "$menu_path $menu GetLayout ii [0,-1]|error $invalid"
  "$menu_path $menu GetGroupProperties ss [\"0\",\"label\"]|error $invalid"
  "$menu_path $menu GetProperty ii [0,0]|error $invalid"
  "$menu_path $menu Event isiu [0,\"opened\",0,0]|error $invalid"
  "$menu_path $menu EventGroup ai [[0]]|error $invalid"
  "$menu_path $menu AboutToShow s [\"0\"]|error $invalid"
  "$menu_path $menu AboutToShowGroup i [0]|error $invalid"
  "$menu_path $props Get ss [\"$menu\",\"Version\"]|ok [dbus.UInt32(3, variant_level=1)]"
)
wrong=()
for case in "${signature_cases[@]}"; do
  IFS='|' read -r call want <<<"$case"
  read -r path interface member signature args <<<"$call"
  [ "$signature" != - ] || signature=
  answer=$(caller call "$path" "$interface" "$member" "$signature" "$args")
  [ "$answer" = "$want" ] || wrong+=("$member($signature): ${answer:0:100}, not $want")
done
[ ${#wrong[@]} -eq 0 ] || fail "$(printf '%s\n' "${wrong[@]}")"
sleep 1
[ -z "$(mapped_windows)" ] || fail "windows mapped after calls with wrong signatures: $(mapped_windows)"
pass "calls with another signature than the method's get InvalidArgs and open nothing"

# --- Presses that keep coming ------------------------------------------------
untitled_count() {
  untitled_windows | wc -l
}
answer=$(caller flood $item_path $sni ContextMenu ii '[0, 0]' 10)
[[ "$answer" == "answered 10 errors 0 "* ]] || fail "ContextMenu ten times: $answer"
wait_for $REACT popup_window >/dev/null || fail "ContextMenu popped no menu"
sleep 1
[ "$(untitled_count)" -eq 1 ] || fail "$(untitled_count) menus open after ten ContextMenu calls"
xdotool key Escape
wait_for $REACT no_popup || fail "Escape left $(untitled_count) menus open"
pass "ten ContextMenu calls leave one menu open, and Escape closes it"

# A host that asks again and again: each showing ends the one before (one menu
# inside another, each call deeper, overflowed the stack).
answer=$(caller flood $menu_path $menu AboutToShow i '[0]' 20000)
[[ "$answer" == "answered 20000 errors 0 "* ]] || fail "AboutToShow 20000 times: $answer"
echo "AboutToShow 20000 times: $answer; $(grep -E 'VmRSS|VmStk' /proc/"$TOVIK_PID"/status | tr -s ' \t\n' ' ')"
caller call $item_path $sni ContextMenu ii '[0,0]' >/dev/null
wait_for $REACT popup_window >/dev/null || fail "no menu pops after the AboutToShow calls"
xdotool key Escape
wait_for $REACT no_popup || fail "Escape left $(untitled_count) menus open"
pass "20000 AboutToShow calls are answered, and the program's own menu still pops"

layout=$(gdbus call --session -d "$ITEM" -o $menu_path -m $menu.GetLayout 0 -- -1 '@as []')
exit_id=$(grep -o "<([0-9]*, {[^}]*'label': <'_Exit'>" <<<"$layout" | sed 's/^<(\([0-9]*\),.*/\1/')
[ -n "$exit_id" ] || fail "no id for \"_Exit\" in $layout"
caller call $menu_path $menu AboutToShow i '[0]' >/dev/null
caller call $menu_path $menu Event isvu "[$exit_id, \"clicked\", 0, 0]" >/dev/null
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"&Exit\" in the host's menu"
pass "after all that, \"_Exit\" in the host's menu ends the program"
finish

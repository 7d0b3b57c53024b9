# The checks a person makes on a desktop's notification area, run against one
# real host: the icon and its tip, a click opens the window, typing and "Set"
# store the time, "&Hide", the icon's own menu and "&Exit" (exit code 0, item
# gone), two instances, the host restarted, and the program started before the
# host. Source it after hosts.sh; run_host_checks HOST does it all.

# Client-area points of the controls at 96 dpi.
HOUR_FIELD="15 69"
SET_BUTTON="162 67"
HIDE_BUTTON="162 18"

start_app() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then start_tovik_wayland "$1"; else start_tovik "$1"; fi
}

# "X Y W H" of the main window's client area while it is shown.
form_rect() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    local x y w h name
    sway_windows | while read -r x y w h name; do
      [ "$name" = "$FORM_NAME" ] && echo "$x $y $w $h" && break
    done | grep .
  else
    local w
    w=$(form_window) && geometry "$w"
  fi
}

# Every window of the program that is shown: none while the host draws its menu.
program_windows() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then sway_windows; else mapped_windows; fi
}

form_up() {
  form_rect >/dev/null
}

# Asked again while the window manager reparents the new window, during which
# it is briefly not mapped.
form_class_is_tovik() {
  local w
  w=$(form_window) && xprop -id "$w" WM_CLASS | grep -qF '= "tovik", "tovik"'
}

form_down() {
  ! form_up
}

# The window manager may take the window away for a moment right after it came
# up (xfwm4 reparents it): the click waits until two looks find it in one place.
click_form_at() {
  local rect last= x y end=$((SECONDS + REACT))
  for (( ; ; )); do
    rect=$(form_rect) || rect=
    [ -n "$rect" ] && [ "$rect" = "$last" ] && break
    [ $SECONDS -lt $end ] || fail "no settled window to click in: '$rect'"
    last=$rect
    sleep 0.1
  done
  read -r x y _ <<<"$rect"
  click_at $((x + $1)) $((y + $2)) 1
}

# Types the four fields' texts, from the hour field on by Tab.
type_fields() {
  click_form_at $HOUR_FIELD
  sleep 0.2
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # One call: each call is a new virtual keyboard, whose keymap Qt may read late.
    wtype -k End -k BackSpace -k BackSpace -k BackSpace "$1" -k Tab "$2" -k Tab "$3" -k Tab "$4"
  else
    xdotool key ctrl+a type "$1"
    local t
    for t in "$2" "$3" "$4"; do xdotool key Tab type "$t"; done
  fi
}

time_is() {
  [ "$(settings_time "$1")" = "$2" ]
}

# Where menus and tips of the bar appear: the screen outside the bar.
outside_bar() {
  local x y w h
  read -r x y w h <<<"$HOST_BAR"
  if [ "$y" -eq 0 ]; then echo "0 $h $SCREEN_W $((SCREEN_H - h))"; else echo "0 0 $SCREEN_W $y"; fi
}

# What appeared outside the bar since the screenshot $1: "X Y W H" or nothing.
appeared_since() {
  shoot "$WORK/now.png"
  # shellcheck disable=SC2046
  changed_box "$1" "$WORK/now.png" $(outside_bar)
}

something_appeared() {
  [ -n "$(appeared_since "$1")" ]
}

# The icon with what is open beside it, for the README.
shoot_icon_scene() {
  [ -n "${TOVIK_SCREENSHOTS:-}" ] || return 0
  local name=$1 bx by bw bh x y w h left top bottom
  read -r bx by bw bh <<<"$ICON_BOX"
  read -r x y w h <<<"$2"
  left=$(((x < bx ? x : bx) - 16))
  [ "$left" -ge 0 ] || left=0
  top=$(((y < by ? y : by) - 8))
  [ "$top" -ge 0 ] || top=0
  bottom=$(((y + h > by + bh ? y + h : by + bh) + 8))
  [ "$bottom" -le "$SCREEN_H" ] || bottom=$SCREEN_H
  mkdir -p "$TOVIK_SCREENSHOTS"
  shoot "$WORK/scene.png"
  convert "$WORK/scene.png" -crop "$((SCREEN_W - left))x$((bottom - top))+${left}+${top}" +repage \
    -strip "$TOVIK_SCREENSHOTS/$name.png"
  echo "saved $TOVIK_SCREENSHOTS/$name.png"
}

# The pointer off the icon, at the bar's top edge in its empty middle:
# screenshots on Wayland show the pointer, and the bar, where its picture stays,
# is left out where menus and tips are looked for.
away() {
  local x y w h
  read -r x y w h <<<"$HOST_BAR"
  hover_at $((x + w / 2)) "$y"
  sleep 0.3
}

# The pointer far from the bar, for comparing the bar with its picture.
off_bar() {
  local x y w h
  read -r x y w h <<<"$HOST_BAR"
  if [ "$y" -eq 0 ]; then hover_at $((SCREEN_W / 2)) $((SCREEN_H - 20)); else hover_at $((SCREEN_W / 2)) 20; fi
}

run_host_checks() {
  start_session "$1"
  start_panel
  off_bar
  bar_baseline

  # The icon and its tip.
  local a b c d item tip w menu x y mw mh
  a=$(install_copy a)
  start_app "$a"
  local a_pid=$TOVIK_PID
  wait_for $REACT has_item "$a_pid" || fail "no item registered ($HOST_NAME): $(tail -5 "$a/stderr.log")"
  find_icon
  [ -z "$(program_windows)" ] || fail "windows shown at start: $(program_windows)"
  item=$(item_of "$a_pid")
  tip=$(item_property "$item" ToolTip)
  grep -qF "'Tovik will reboot soon...'" <<<"$tip" || fail "tip: $tip"
  away
  shoot "$WORK/before-tip.png"
  hover_at "$ICON_X" "$ICON_Y"
  wait_for $REACT something_appeared "$WORK/before-tip.png" || fail "no tip shown over the icon"
  sleep 0.5
  shoot_icon_scene "tray-tip-$HOST_NAME" "$(appeared_since "$WORK/before-tip.png")"
  pass "the icon is on the bar and shows its tip ($HOST_NAME)"

  # A click opens the window: the host's activation is the double click.
  click_at "$ICON_X" "$ICON_Y" 1
  wait_for $REACT form_up || fail "no window after a click on the icon"
  if [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # On Wayland sway_windows found it by its app id already.
    wait_for $REACT form_class_is_tovik || fail "class: $(xprop -id "$(form_window)" WM_CLASS)"
  fi
  pass "a click on the icon opens the window (app id or class \"tovik\")"

  type_fields 7 30 00 PM
  click_form_at $SET_BUTTON
  wait_for $REACT time_is "$a" "7:30:00 PM" || fail "stored $(settings_time "$a")"
  pass "typing and \"Set\" store the time"

  click_form_at $HIDE_BUTTON
  wait_for $REACT form_down || fail "\"&Hide\" did not hide the window"
  pass "\"&Hide\" hides the window"

  # The icon's own menu, drawn by the host; "&Exit" chosen in it.
  away
  shoot "$WORK/before-menu.png"
  click_at "$ICON_X" "$ICON_Y" 3
  wait_for $REACT something_appeared "$WORK/before-menu.png" || fail "no menu after a right-click"
  sleep 0.5
  menu=$(appeared_since "$WORK/before-menu.png")
  [ -n "$menu" ] || fail "the menu closed by itself"
  shoot_icon_scene "menu-$HOST_NAME" "$menu"
  [ -z "$(program_windows)" ] || fail "the menu came with a window of ours: $(program_windows)"
  read -r x y mw mh <<<"$menu"
  click_at $((x + mw / 2)) $((y + mh / 2)) 1
  wait_exit $REACT "$a_pid"
  [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"&Exit\": $(tail -30 "$a/stderr.log")"
  wait_for $REACT no_item "$a_pid" || fail "the item stayed registered"
  off_bar
  wait_for $REACT bar_clear || fail "the icon stayed on the bar: $(bar_icons_box)"
  pass "a right-click shows the menu, \"&Exit\" ends the program with exit code 0 and removes the item"

  # Two instances, two icons.
  w=$(cut -d' ' -f3 <<<"$ICON_BOX")
  b=$(install_copy b)
  c=$(install_copy c)
  start_app "$b"
  local b_pid=$TOVIK_PID
  start_app "$c"
  local c_pid=$TOVIK_PID
  wait_for $REACT has_item "$b_pid" || fail "no item of the second instance"
  wait_for $REACT has_item "$c_pid" || fail "no item of the third instance"
  wait_for $REACT bar_width_at_least $((2 * w)) || fail "two instances drew $(bar_icons_box)"
  pass "two instances show two icons"

  # The host goes; one more instance starts meanwhile; the host comes back.
  stop_panel
  d=$(install_copy d)
  local d_start=$SECONDS
  start_app "$d"
  local d_pid=$TOVIK_PID
  wait_for $REACT test -f "$d/tovik.INI" || fail "the program did not start"
  sleep 1
  start_panel
  # A host that takes longer than the few seconds' grace finds the window open.
  local host_late=$((SECONDS - d_start > 3))
  off_bar
  for pid in "$b_pid" "$c_pid" "$d_pid"; do
    wait_for $REACT has_item "$pid" || fail "process $pid has no item after the host restarted"
  done
  wait_for $REACT bar_width_at_least $((3 * w)) || fail "after the restart: $(bar_icons_box) $(registered_items) $(cat "$WORK/panel.log")"
  [ "$host_late" = 1 ] || form_down || fail "a window opened although the host came back in time"
  pass "the host restarted gets the icons back, and one started before the host appears"

  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # A host that calls ContextMenu gets the program's own menu: on Wayland a
    # popup of the shown window, never a window of its own.
    item=$(item_of "$b_pid")
    gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
    wait_for $REACT form_up || fail "Activate opened no window"
    read -r x y _ < <(form_rect)
    hover_at $((x + 40)) $((y + 30))
    shoot "$WORK/before-popup.png"
    gdbus call --session -d "$item" -o /StatusNotifierItem -m org.kde.StatusNotifierItem.ContextMenu 0 0 >/dev/null
    wait_for $REACT something_appeared "$WORK/before-popup.png" || fail "ContextMenu showed no menu"
    sleep 0.3
    [ "$(sway_windows | wc -l)" -eq 1 ] || fail "the menu is a window of its own: $(sway_windows)"
    read -r x y mw mh < <(appeared_since "$WORK/before-popup.png")
    click_at $((x + mw / 2)) $((y + mh / 2)) 1
    wait_exit $REACT "$b_pid"
    [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after \"&Exit\" in the popup"
    pass "ContextMenu pops the menu as a popup of the window, and one click on \"&Exit\" ends the program"
    b_pid=
  fi

  for pid in $b_pid "$c_pid" "$d_pid"; do
    stop_with TERM "$pid"
    [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE of process $pid"
  done
  finish
}

# shellcheck disable=SC2034  # FORM is for the scripts that source this
# XEmbed trays as people run them, started, stopped and restarted by a test:
# trayer (see desktop.sh) and tint2's panel. With the moments at which the
# program may show its window for want of a notification area: only when no
# tray has been there for five seconds. Source it after desktop.sh; openbox
# runs (tint2 waits for a window manager, and a minimised window is told from
# a hidden one by its WM_STATE).

HIDE_BUTTON="162 18"
# The program's wait for a notification area before it shows its window.
GRACE=5

# tint2 with only its notification area, grey (its own black would hide the
# icon's outline), at the top right.
start_tint2() {
  local attempt
  printf '%s\n' 'rounded = 0' 'border_width = 0' 'background_color = #808080 100' \
    'border_color = #000000 0' 'panel_items = S' 'panel_size = 200 30' \
    'panel_position = top right horizontal' 'panel_layer = top' 'panel_background_id = 1' \
    'systray_padding = 4 4 4' 'systray_icon_size = 24' >"$WORK/tint2rc"
  for attempt in 1 2 3; do
    tint2 -c "$WORK/tint2rc" >"$WORK/tint2.log" 2>&1 &
    TRAY_PID=$!
    PIDS+=("$TRAY_PID")
    wait_for 10 tint2_up_or_gone || true
    tint2_tray_up && return 0
    echo "tint2 did not start on $DISPLAY (attempt $attempt): $(tail -3 "$WORK/tint2.log")" >&2
    kill "$TRAY_PID" 2>/dev/null || true
    sleep 0.2
  done
  fail "tint2 did not start on $DISPLAY"
}

tint2_tray_up() {
  grep -q 'systray started' "$WORK/tint2.log" 2>/dev/null && xdotool search --class tint2 >/dev/null 2>&1
}

tint2_up_or_gone() {
  tint2_tray_up || ! kill -0 "$TRAY_PID" 2>/dev/null
}

# Starts tray host $TRAY_HOST (trayer or tint2); sets TRAY_PID.
start_xembed_tray() {
  : >"$WORK/tint2.log"
  case $TRAY_HOST in
    trayer) start_tray ;;
    tint2) start_tint2 ;;
    *) fail "no such tray host: $TRAY_HOST" ;;
  esac
}

stop_xembed_tray() {
  kill "$TRAY_PID" 2>/dev/null || true
  wait "$TRAY_PID" 2>/dev/null || true
  wait_for $REACT no_tray_window || fail "$TRAY_HOST's windows stayed after it ended"
}

tray_windows() {
  xdotool search --class "$TRAY_HOST" 2>/dev/null || true
}

no_tray_window() {
  [ -z "$(tray_windows)" ]
}

# The program's window that the tray host holds: one inside a window of the host.
host_icon() {
  local inside p w
  inside=$(for p in $(tray_windows); do
    xwininfo -tree -id "$p" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'
  done)
  for w in $(xdotool search --classname tovik 2>/dev/null); do
    grep -qx "$(printf '0x%x' "$w")" <<<"$inside" && echo "$w" && return 0
  done
  return 1
}

icon_in_host() {
  host_icon >/dev/null
}

# Fails if the program shows its window before $2 seconds have passed since $1
# (an $EPOCHREALTIME reading), and the icon must be docked all the while.
no_window_until() {
  local from=$1 until=$2
  while awk -v s="$(since "$from")" -v u="$until" 'BEGIN { exit !(s < u) }'; do
    form_hidden || fail "the window showed at $(since "$from") s with the icon docked ($3)"
    icon_in_host || fail "the icon left $TRAY_HOST at $(since "$from") s ($3)"
    sleep 0.2
  done
  grep -q "no notification area" "$dir/stderr.log" && fail "the program said it has no notification area ($3)"
  return 0
}

note_window() {
  local w
  w=$(mapped_named '^Tovik$')
  [ -n "$w" ] && head -1 <<<"$w"
}

state_is() {
  [ "$(window_state "$1")" = "$2" ]
}

# The window opens from the docked icon, and "&Hide" hides it: unmapped, not
# minimised.
hide_hides() {
  local icon
  icon=$(host_icon) || fail "no icon in $TRAY_HOST ($1)"
  open_form "$icon"
  click_form "$FORM" $HIDE_BUTTON
  wait_for $REACT form_hidden || fail "\"&Hide\" left the window shown ($1)"
  ! state_is "$FORM" Iconic || fail "\"&Hide\" only minimised the window ($1)"
}

stop_tovik() {
  stop_with TERM "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE ($1)"
}

# Each case: a fresh copy of the program, and the tray as the case has it.
case_tray_late() {
  local t0
  dir=$(install_copy late)
  t0=$EPOCHREALTIME
  start_tovik "$dir"
  sleep 3
  start_xembed_tray
  wait_for $REACT icon_in_host || fail "no icon docked in $TRAY_HOST started 3 s after the program"
  no_window_until "$t0" $((GRACE + 3)) "tray at 3 s"
  hide_hides "tray at 3 s"
  pass "$TRAY_HOST started 3 s after the program: the icon docks, no window, \"&Hide\" hides"
  stop_tovik "tray at 3 s"
  stop_xembed_tray
}

case_tray_gone() {
  local gap=$1 gone
  dir=$(install_copy "gone$gap")
  start_xembed_tray
  start_tovik "$dir"
  wait_for $REACT icon_in_host || fail "no icon docked in $TRAY_HOST"
  sleep 1
  gone=$EPOCHREALTIME
  stop_xembed_tray
  sleep "$gap"
  start_xembed_tray
  wait_for $REACT icon_in_host || fail "no icon docked after $TRAY_HOST was gone for $gap s"
  no_window_until "$gone" $((GRACE + 3)) "tray gone for $gap s"
  hide_hides "tray gone for $gap s"
  pass "$TRAY_HOST gone for $gap s: the icon docks again, no window, \"&Hide\" hides"
  stop_tovik "tray gone for $gap s"
  stop_xembed_tray
}

# The control: no tray at all, the window at about five seconds; a tray that
# comes later takes the icon, the window minimised meanwhile stays out of sight
# until the icon opens it, and "&Hide" hides again.
case_no_tray() {
  local t0 shown
  dir=$(install_copy none)
  t0=$EPOCHREALTIME
  start_tovik "$dir"
  wait_for $((GRACE + REACT)) form_window >/dev/null || fail "no window without a tray"
  shown=$(since "$t0")
  awk -v s="$shown" -v g=$GRACE 'BEGIN { exit !(s >= g - 0.5) }' ||
    fail "the window showed at $shown s, before the program had waited ${GRACE} s for a tray"
  grep -q "no notification area" "$dir/stderr.log" || fail "stderr: $(cat "$dir/stderr.log")"
  FORM=$(form_window)
  wait_for $REACT note_window >/dev/null || fail "no note says why the window is shown"
  xdotool windowclose "$(note_window)"
  wait_for $REACT test -z "$(mapped_named '^Tovik$')" || fail "the note stayed"
  pass "without a tray the window shows at $shown s, with a note that says why"

  click_form "$FORM" $HIDE_BUTTON
  wait_for $REACT state_is "$FORM" Iconic || fail "\"&Hide\" left the window $(window_state "$FORM")"
  start_xembed_tray
  wait_for $REACT icon_in_host || fail "no icon docked in $TRAY_HOST started after the window"
  sleep 1
  form_hidden || fail "the minimised window came back when $TRAY_HOST started"
  hide_hides "tray after the window"
  pass "$TRAY_HOST started later takes the icon: the window opens from it, \"&Hide\" hides"
  stop_tovik "tray after the window"
  stop_xembed_tray
}

# The drawing a picture of $1 pixels a side shows: "DRAWING FACTOR".
picture_of() {
  case $1 in
    16 | 18 | 22 | 24) echo "MAINICON_$1 1" ;;
    32) echo "MAINICON 1" ;;
    36 | 44 | 48) echo "MAINICON_$(($1 / 2)) 2" ;;
    64) echo "MAINICON 2" ;;
    *) return 1 ;;
  esac
}

# Whether the picture in the image $1 (an icon's slot, the tray's colour around
# it) is one of the drawings, each of its pixels a block of 1 x 1 or 2 x 2 in
# black, white or the tray's colour. Sets PICTURE ("WxH") and COLOURS.
slot_is_drawing() {
  local w h x y drawing factor
  COLOURS=$(convert "$1" -format %k info:)
  read -r w h x y < <(convert "$1" -trim -format '%w %h %X %Y\n' info:)
  PICTURE=${w}x$h
  [ "$w" = "$h" ] && read -r drawing factor < <(picture_of "$w") || return 1
  convert "$1" -crop "${w}x$h$x$y" +repage txt:- | awk -v clear="$(convert "$1" -format '%[pixel:p{0,0}]' info:)" '
    NR > 1 {
      split($1, xy, /[,:]/)
      c = $3 == "#000000" ? "#" : $3 == "#FFFFFF" ? "." : "?"
      if (c == "?" && $4 == clear) c = " "
      row[xy[2]] = row[xy[2]] c
    }
    END { for (i = 0; i in row; i++) print row[i] }' >"$WORK/slot.txt"
  tail -n +2 "$E2E_LIB/../../../resources/$drawing.icon" | awk -v n="$factor" '{
    r = ""
    for (i = 1; i <= length($0); i++) for (k = 0; k < n; k++) r = r substr($0, i, 1)
    for (k = 0; k < n; k++) print r
  }' | cmp -s - "$WORK/slot.txt"
}

# The docked icon with the program at one and at two device pixels a pixel:
# whatever the slot, the largest of the pictures that fits, as drawn.
case_icon_pixels() {
  local scale icon x y w h
  for scale in 1 2; do
    dir=$(install_copy "pixels$scale")
    start_tovik_at "$dir" 10:00:00 env DISPLAY="$DISPLAY" QT_SCALE_FACTOR=$scale
    wait_for $REACT icon_in_host || fail "no icon docked at scale $scale"
    icon=$(host_icon)
    wait_for $REACT icon_settled "$icon" || fail "the icon is not shown at scale $scale"
    sleep 0.5
    read -r x y w h < <(geometry "$icon")
    import -window root "$WORK/screen.png"
    convert "$WORK/screen.png" -crop "${w}x$h+$x+$y" +repage "$WORK/slot.png"
    slot_is_drawing "$WORK/slot.png" ||
      fail "at scale $scale the ${w}x$h slot shows no drawing: $PICTURE, $COLOURS colours: $(cat "$WORK/slot.txt" 2>/dev/null)"
    pass "at scale $scale the ${w}x$h slot in $TRAY_HOST shows a $PICTURE drawing, $COLOURS colours"
    stop_tovik "pixels at scale $scale"
  done
}

run_tray_cases() {
  TRAY_HOST=$1
  command -v "$TRAY_HOST" >/dev/null || fail "$TRAY_HOST is not installed (scripts/deps.sh installs it)"
  start_display
  start_openbox
  start_logind
  case_tray_late
  case_tray_gone 1
  case_tray_gone 3
  case_no_tray
  start_xembed_tray
  case_icon_pixels
  stop_xembed_tray
  finish
}

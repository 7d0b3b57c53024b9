# shellcheck disable=SC2034  # E2E_LIB, FORM and STOP_CODE are for the scripts that source this
# A desktop for the end-to-end scripts: a private Xvfb, trayer as the XEmbed
# tray, openbox when a test needs window frames, and the means to find the
# program's windows and photograph them. Source it after tests/lib/harness.sh.

E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
FORM_NAME="Tovik - Dunmere Inc."
SCREEN_W=1024
SCREEN_H=768

# Everything else ends before the X server, so no client sees its display vanish;
# xdotool may have left a key down when its window went away before the release.
e2e_cleanup() {
  [ -n "${DISPLAY:-}" ] && xdotool keyup Escape Return alt 2>/dev/null || true
  cleanup
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
}
trap e2e_cleanup EXIT

# Seconds, to the millisecond, since $1 (an $EPOCHREALTIME reading).
since() {
  awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}

# An X server of our own; -displayfd picks a free display, so scripts can run in
# parallel. A server that announced its display but does not answer there (seen
# when many start at once) is replaced, up to three times.
display_answers() {
  xdpyinfo >/dev/null 2>&1
}

start_display() {
  local attempt
  for attempt in 1 2 3; do
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -dpi 96 -wr -nolisten tcp \
      3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_for 10 test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    DISPLAY=":$(head -1 "$WORK/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
    wait_for 5 display_answers && return 0
    echo "Xvfb on $DISPLAY does not answer (attempt $attempt): $(cat "$WORK/xvfb.log")" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "no X server answered"
}

trayer_window() {
  xdotool search --class trayer >/dev/null 2>&1
}

# A window of trayer's, or trayer gone (so that waiting can stop early).
trayer_up_or_gone() {
  trayer_window || ! kill -0 "$TRAY_PID" 2>/dev/null
}

# trayer at the top right, as the one XEmbed tray host. A trayer that could not
# open the display (seen under heavy parallel load) is started again, up to
# three times.
start_tray() {
  local attempt
  for attempt in 1 2 3; do
    trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
      --SetDockType true --transparent false >"$WORK/trayer.log" 2>&1 &
    TRAY_PID=$!
    PIDS+=("$TRAY_PID")
    wait_for 10 trayer_up_or_gone || true
    trayer_window && return 0
    echo "trayer did not start on $DISPLAY (attempt $attempt): $(cat "$WORK/trayer.log")" >&2
    kill "$TRAY_PID" 2>/dev/null || true
    sleep 0.2
  done
  fail "trayer did not start on $DISPLAY"
}

wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# openbox's own configuration, with a title bar that shows only the buttons the
# program's window has (openbox draws a disabled maximize button otherwise), and
# no iconify animation to wait out.
start_openbox() {
  sed -e 's|<titleLayout>[A-Z]*</titleLayout>|<titleLayout>NLIC</titleLayout>|' \
    -e 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
    /etc/xdg/openbox/rc.xml >"$WORK/openbox-rc.xml"
  start_window_manager openbox openbox --sm-disable --config-file "$WORK/openbox-rc.xml"
}

# Starts window manager $1 (the command after it) and waits until it manages
# the display; one that could not open the display (seen under heavy parallel
# load, as with trayer) is started again, up to three times.
start_window_manager() {
  local name=$1 attempt pid
  shift
  for attempt in 1 2 3; do
    "$@" >"$WORK/$name.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    wait_for 10 wm_up_or_gone "$pid" || true
    wm_running && return 0
    echo "$name did not start on $DISPLAY (attempt $attempt): $(tail -3 "$WORK/$name.log")" >&2
    kill "$pid" 2>/dev/null || true
    sleep 0.2
  done
  fail "$name did not start"
}

wm_up_or_gone() {
  wm_running || ! kill -0 "$1" 2>/dev/null
}

# The program with its wall clock at $2 (default 10:00:00, far from any stored time),
# on our display. Sets TOVIK_PID.
start_tovik() {
  local dir=$1 clock=${2:-10:00:00}
  start_tovik_at "$dir" "$clock" env DISPLAY="$DISPLAY"
}

# The program's docked icons: its windows that trayer has embedded.
tray_icons() {
  local inside p w
  inside=$(for p in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$p" 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'
  done)
  for w in $(xdotool search --classname tovik 2>/dev/null); do
    grep -qx "$(printf '0x%x' "$w")" <<<"$inside" && echo "$w"
  done
  return 0
}

icon_count() {
  tray_icons | wc -l
}

# The docked icon of a single instance, or failure while there is none.
tray_icon() {
  local icons
  icons=$(tray_icons)
  [ -n "$icons" ] && head -1 <<<"$icons"
}

icon_docked() {
  [ -n "$(tray_icons)" ]
}

icons_are() {
  [ "$(icon_count)" -eq "$1" ]
}

# The program's mapped windows, each as "ID NAME".
mapped_windows() {
  local w
  for w in $(xdotool search --onlyvisible --classname tovik 2>/dev/null); do
    echo "$w $(xdotool getwindowname "$w" 2>/dev/null)"
  done
  return 0
}

# Mapped windows of the program whose name matches the extended regular expression $1.
mapped_named() {
  local w name
  mapped_windows | while read -r w name; do
    grep -qE -- "$1" <<<"$name" && echo "$w"
  done
  return 0
}

count_named() {
  mapped_named "$1" | wc -l
}

form_window() {
  local w
  w=$(mapped_named "^$FORM_NAME\$")
  [ -n "$w" ] && head -1 <<<"$w"
}

form_hidden() {
  [ -z "$(mapped_named "^$FORM_NAME\$")" ]
}

# The popup menu and the tool tip carry no title of their own (Qt names them after
# the program); the docked icon is left out.
untitled_windows() {
  local icons
  icons=$(tray_icons)
  mapped_named '^(tovik)?$' | while read -r w; do
    grep -qx "$w" <<<"$icons" || echo "$w"
  done
  return 0
}

popup_window() {
  local w
  w=$(untitled_windows)
  [ -n "$w" ] && head -1 <<<"$w"
}

no_popup() {
  [ -z "$(untitled_windows)" ]
}

# "X Y W H" of a window on the screen (its client area, without a frame).
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ +Width:/ {w=$2} /^ +Height:/ {h=$2} END {print x, y, w, h}'
}

# "LEFT RIGHT TOP BOTTOM" of the frame a window manager put around a window.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,
}

# "X Y W H" of the window with its frame.
frame_geometry() {
  local x y w h l r t b
  read -r x y w h < <(geometry "$1")
  read -r l r t b < <(frame_extents "$1")
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}

window_state() {
  xprop -id "$1" WM_STATE | sed -n 's/.*window state: *//p'
}

window_at() {
  local x y
  read -r x y _ < <(geometry "$1")
  [ "$x $y" = "$2 $3" ]
}

# An icon a person could click: shown, and where it was a moment ago. trayer
# embeds the icon before it maps its panel, and a window manager then moves the
# panel into place; a click in between lands beside the icon. With several
# displays starting at once, openbox now and then never maps trayer's panel (a
# later map request is honoured): after 2 s it is asked once more.
SETTLED_ICON=
UNSHOWN_SINCE=
icon_settled() {
  local now panel
  now=$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left [XY]/ {p = p " " $4}
    /Map State:/ {m = $3} END {print m p}')
  if [ "${now%% *}" = IsUnviewable ]; then
    UNSHOWN_SINCE=${UNSHOWN_SINCE:-$SECONDS}
    if [ $((SECONDS - UNSHOWN_SINCE)) -ge 2 ]; then
      for panel in $(xdotool search --name '^panel$' 2>/dev/null); do xdotool windowmap "$panel"; done
      UNSHOWN_SINCE=
    fi
  else
    UNSHOWN_SINCE=
  fi
  [ "$now" = "$SETTLED_ICON" ] && [ "${now%% *}" = IsViewable ] && return 0
  SETTLED_ICON=$now
  return 1
}

# Points inside the icon and inside the form's client area.
click_icon() {
  wait_for $REACT icon_settled "$1" || fail "the icon is not shown: $SETTLED_ICON"
  xdotool mousemove --window "$1" 10 10 click "${@:2}"
}

double_click_icon() {
  click_icon "$1" --repeat 2 --delay 100 1
}

click_form() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The first showing of the form after a double click on the icon; sets FORM.
open_form() {
  double_click_icon "$1"
  wait_for $REACT form_window >/dev/null || fail "no window after a double click on the icon"
  FORM=$(form_window)
}

# Waits for what the program does in answer to input: generous, for loaded machines.
REACT=10

# Waits until the process has ended (a zombie or gone) and sets STOP_CODE.
wait_exit() {
  local limit=$1 pid=$2
  wait_for "$limit" process_ended "$pid" || fail "process $pid still running after $limit s"
  STOP_CODE=0
  wait "$pid" || STOP_CODE=$?
}

process_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -z "$state" ] || [ "${state:0:1}" = Z ]
}

settings_time() {
  sed -n 's/^Time=//p' "$1/tovik.INI"
}

# With TOVIK_SCREENSHOTS set to a folder, saves the screen region "X Y W H" there as $1.png.
screenshot() {
  [ -n "${TOVIK_SCREENSHOTS:-}" ] || return 0
  local name=$1 x=$2 y=$3 w=$4 h=$5
  mkdir -p "$TOVIK_SCREENSHOTS"
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -strip "$TOVIK_SCREENSHOTS/$name.png"
  echo "saved $TOVIK_SCREENSHOTS/$name.png"
}

# The usual scene: a display with a tray (and openbox with --openbox), the
# logind stand-in, and one copy of the program started with its icon docked.
# Sets dir and icon.
start_docked() {
  start_display
  [ "${1:-}" = --openbox ] && start_openbox
  start_tray
  start_logind
  dir=$(install_copy)
  start_tovik "$dir"
  wait_for $REACT icon_docked || fail "no icon docked"
  icon=$(tray_icon)
}

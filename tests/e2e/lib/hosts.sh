# shellcheck disable=SC2034  # HOST_* and ITEMS are for the scripts that source this
# Real StatusNotifierItem hosts for the end-to-end scripts: xfce4-panel under
# xfwm4, lxqt-panel under openbox (both on our Xvfb), waybar under a headless
# sway. Each host draws the icon itself, so the icon is found on the screen: the
# bar as it looked without the icon, compared with the bar now. Source it after
# desktop.sh (and, for sway, wayland.sh).

HOST_CONFIGS=$E2E_LIB/hosts

# A panel or window manager caught in the middle of its start may ignore SIGTERM,
# and the clean-up waits for every process: what is still there after a few
# seconds gets SIGKILL first.
host_cleanup() {
  local pid end=$((SECONDS + 3))
  for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]:-}"; do
    [ -n "$pid" ] || continue
    while kill -0 "$pid" 2>/dev/null && ! process_ended "$pid" && [ $SECONDS -lt $end ]; do sleep 0.1; done
    process_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  done
  e2e_cleanup
}
trap host_cleanup EXIT

# Folders of our own for the host's configuration, caches and data, also for the
# services the bus starts on demand (xfconfd).
host_home() {
  export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_CACHE_HOME=$WORK/home/cache \
    XDG_DATA_HOME=$WORK/home/data
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
  # The panels look for no system bus; the program must not find logind.
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
  export NO_AT_BRIDGE=1
  dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME \
    DBUS_SYSTEM_BUS_ADDRESS NO_AT_BRIDGE ${DISPLAY:+DISPLAY} ${WAYLAND_DISPLAY:+WAYLAND_DISPLAY}
}

watcher_up() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher 2>/dev/null | grep -q true
}

watcher_gone() {
  ! watcher_up
}

# Items registered with the watcher, one a line ("service" or "service/path").
registered_items() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
    RegisteredStatusNotifierItems 2>/dev/null | grep -o "'[^']*'" | tr -d "'"
  return 0
}

bus_pid() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
    -m org.freedesktop.DBus.GetConnectionUnixProcessID "$1" 2>/dev/null |
    sed -n 's/.*uint32 \([0-9]*\).*/\1/p'
}

# The registered item of process $1 ("service" without a path), or failure.
item_of() {
  local entry service
  for entry in $(registered_items); do
    service=${entry%%/*}
    [ "$(bus_pid "$service")" = "$1" ] && echo "$service" && return 0
  done
  return 1
}

has_item() {
  item_of "$1" >/dev/null
}

no_item() {
  ! has_item "$1"
}

item_property() {
  gdbus call --session -d "$1" -o /StatusNotifierItem \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$2"
}

# --- the screen ---

# Saves the whole screen as $1.
shoot() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then grim "$1"; else import -window root "$1"; fi
}

# "X Y W H" of what differs between two screenshots inside the region "X Y W H",
# or nothing when they are the same there.
changed_box() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6 out mean box
  out=$(convert "$a" "$b" -compose difference -composite -crop "${w}x${h}+${x}+${y}" +repage \
    -colorspace gray -threshold 8% -format '%[fx:mean] %@' info: 2>/dev/null) || return 0
  read -r mean box <<<"$out"
  [ "$mean" = 0 ] && return 0
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  echo $((x + BASH_REMATCH[3])) $((y + BASH_REMATCH[4])) "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
}

# The bar as it looks now, kept as the picture without our icons.
bar_baseline() {
  sleep 0.5
  shoot "$WORK/bar-base.png"
}

# "X Y W H" of what our icons changed on the bar, compared with the baseline.
bar_icons_box() {
  shoot "$WORK/bar-now.png"
  # shellcheck disable=SC2086
  changed_box "$WORK/bar-base.png" "$WORK/bar-now.png" $HOST_BAR
}

bar_has_icons() {
  [ -n "$(bar_icons_box)" ]
}

bar_clear() {
  [ -z "$(bar_icons_box)" ]
}

# Icons at least $1 pixels wide in all (two icons side by side, say).
bar_width_at_least() {
  local box
  box=$(bar_icons_box)
  [ -n "$box" ] && [ "$(cut -d' ' -f3 <<<"$box")" -ge "$1" ]
}

# Waits for our icons to appear on the bar and for the bar to settle; sets ICON_X,
# ICON_Y (the middle of the icons) and ICON_BOX.
find_icon() {
  wait_for $REACT bar_has_icons || fail "no icon drawn on the bar ($HOST_NAME)"
  sleep 0.5
  ICON_BOX=$(bar_icons_box)
  [ -n "$ICON_BOX" ] || fail "the icon went away again ($HOST_NAME)"
  local x y w h
  read -r x y w h <<<"$ICON_BOX"
  ICON_X=$((x + w / 2))
  ICON_Y=$((y + h / 2))
}

# --- the hosts ---

panel_shown() {
  case $HOST_NAME in
    xfce) xdotool search --onlyvisible --class '^xfce4-panel$' >/dev/null 2>&1 ;;
    lxqt) xdotool search --onlyvisible --name '^LXQt Panel$' >/dev/null 2>&1 ;;
    waybar) grep -q 'Bar configured' "$WORK/panel.log" ;;
  esac
}

panel_shown_or_gone() {
  panel_shown || ! kill -0 "$HOST_PID" 2>/dev/null
}

# The host's panel, shown and with its watcher on the bus. A panel that does not
# show within a few seconds (lxqt-panel, now and then, under openbox) is started
# again, up to three times. Sets HOST_PID.
start_panel() {
  local attempt
  for attempt in 1 2 3; do
    case $HOST_NAME in
      xfce) xfce4-panel --disable-wm-check >"$WORK/panel.log" 2>&1 & ;;
      lxqt) lxqt-panel >"$WORK/panel.log" 2>&1 & ;;
      waybar) waybar -c "$HOST_CONFIGS/waybar.json" -s "$HOST_CONFIGS/waybar.css" >"$WORK/panel.log" 2>&1 & ;;
    esac
    HOST_PID=$!
    PIDS+=("$HOST_PID")
    wait_for 8 panel_shown_or_gone || true
    if panel_shown && wait_for $REACT watcher_up; then
      sleep 0.5  # the first frame drawn
      return 0
    fi
    echo "$HOST_NAME did not come up (attempt $attempt): $(tail -3 "$WORK/panel.log")" >&2
    kill "$HOST_PID" 2>/dev/null || true
    wait "$HOST_PID" 2>/dev/null || true
    wait_for $REACT watcher_gone || true
  done
  fail "$HOST_NAME did not come up"
}

stop_panel() {
  kill "$HOST_PID" 2>/dev/null || true
  wait_for $REACT process_ended "$HOST_PID" || kill -KILL "$HOST_PID" 2>/dev/null || true
  wait "$HOST_PID" 2>/dev/null || true
  # xfce4-panel runs its tray in a plugin process of its own.
  wait_for $REACT watcher_gone || fail "the watcher stayed on the bus after $HOST_NAME ended"
}

start_xfwm4() {
  start_window_manager xfwm4 xfwm4 --compositor=off --sm-client-disable
}

# A session of host $1 (xfce, lxqt or waybar) with its window manager, without
# the panel yet. Sets HOST_NAME and HOST_BAR, the region "X Y W H" of the bar.
start_session() {
  HOST_NAME=$1
  case $HOST_NAME in
    xfce)
      start_display
      host_home
      mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
      cp "$HOST_CONFIGS/xfce4-panel.xml" "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/"
      start_xfwm4
      HOST_BAR="0 0 $SCREEN_W 30"
      ;;
    lxqt)
      start_display
      host_home
      mkdir -p "$XDG_CONFIG_HOME/lxqt"
      cp "$HOST_CONFIGS/lxqt-panel.conf" "$XDG_CONFIG_HOME/lxqt/panel.conf"
      start_openbox
      HOST_BAR="0 $((SCREEN_H - 32)) $SCREEN_W 32"
      ;;
    waybar)
      start_sway
      host_home
      HOST_BAR="0 0 $SCREEN_W 30"
      ;;
  esac
}

# --- input ---

# Button $3 (1 left, 3 right) at the screen point $1,$2.
click_at() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    pointer_to "$1" "$2"
    pointer_click "$3"
  else
    xdotool mousemove "$1" "$2" sleep 0.1 click "$3"
  fi
}

hover_at() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then pointer_to "$1" "$2"; else xdotool mousemove "$1" "$2"; fi
}

# KDE Plasma as the desktop, on X: Xvfb, kwin_x11 and plasmashell, whose
# system tray is a StatusNotifierItem host (its watcher lives in kded5, which
# the session bus starts). Source it after scene.sh, harness.sh and desktop.sh.
#
# The tray draws its icons inside the panel's window: they are found in a
# photograph of the panel (see tray_icons_plasma).

PANEL_H=44
# The panel left of the clock, whose width changes with the time it shows.
STRIP_W=860
TOVIK_PIDS=()

plasma_cleanup() {
  local pid
  for pid in "${TOVIK_PIDS[@]:-}"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  for pid in "${TOVIK_PIDS[@]:-}"; do
    [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
  done
  stop_plasmashell
  e2e_cleanup
}
trap plasma_cleanup EXIT

# The variables a Plasma session sets, on the bus too for what it starts
# (kactivitymanagerd aborts outside a full KDE session).
plasma_session_env() {
  export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_CURRENT_DESKTOP=KDE
  dbus-update-activation-environment DISPLAY KDE_FULL_SESSION KDE_SESSION_VERSION \
    XDG_CURRENT_DESKTOP HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
}

start_kwin() {
  kwin_x11 >"$WORK/kwin.log" 2>&1 &
  PIDS+=($!)
  wait_for 20 wm_running || fail "kwin_x11 did not start: $(tail "$WORK/kwin.log")"
}

watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}

host_registered() {
  watcher IsStatusNotifierHostRegistered | grep -q true
}

# Items the watcher lists, one a line.
registered_items() {
  watcher RegisteredStatusNotifierItems | grep -o "'[^']*'" | tr -d "'"
}

items_are() {
  [ "$(registered_items | grep -c .)" -eq "$1" ]
}

# The items of process $1.
items_of() {
  local item name
  for item in $(registered_items); do
    name=${item%%/*}
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null |
      grep -q "uint32 $1," && echo "$item"
  done
  return 0
}

panel_shown() {
  local w
  for w in $(xdotool search --onlyvisible --classname plasmashell 2>/dev/null); do
    read -r _ y width _ < <(geometry "$w")
    [ "$y" -eq $((SCREEN_H - PANEL_H)) ] && [ "$width" -eq "$SCREEN_W" ] && return 0
  done
  return 1
}

# plasmashell with its panel and tray; sets PLASMA_PID.
start_plasmashell() {
  local started=$EPOCHREALTIME
  plasmashell --no-respawn >>"$WORK/plasmashell.log" 2>&1 &
  PLASMA_PID=$!
  wait_for 30 host_registered || fail "no tray host: $(tail "$WORK/plasmashell.log")"
  wait_for 20 panel_shown || fail "no panel"
  wait_for 20 strip_steady || fail "the panel keeps changing"
  echo "Plasma's tray up in $(since "$started") s"
}

stop_plasmashell() {
  [ -n "${PLASMA_PID:-}" ] || return 0
  kill "$PLASMA_PID" 2>/dev/null || true
  wait_for 10 process_ended "$PLASMA_PID" || kill -9 "$PLASMA_PID" 2>/dev/null || true
  wait "$PLASMA_PID" 2>/dev/null || true
  PLASMA_PID=
}

# The whole scene: display, window manager, session variables, panel.
start_plasma() {
  start_display
  plasma_session_env
  start_kwin
  start_plasmashell
}

# The panel strip left of the clock, as $WORK/$1.png.
shoot_strip() {
  import -window root -crop "${STRIP_W}x${PANEL_H}+0+$((SCREEN_H - PANEL_H))" +repage \
    "$WORK/$1.png" 2>/dev/null
}

# The panel unchanged over half a second.
strip_steady() {
  shoot_strip steady-a
  sleep 0.5
  shoot_strip steady-b
  [ "$(convert "$WORK/steady-a.png" "$WORK/steady-b.png" -compose difference -composite \
    -colorspace gray -threshold 8% -format '%[fx:maxima]' info:)" = 0 ]
}

# The program's icons in the tray, one "X Y" (the centre on the screen) a line.
# The tray draws them inside the panel's window; the icon's clock face is a dark
# ring, which is what is looked for: a square dark shape (not the light face
# inside it), in the panel's right
# part (the task manager's buttons are on the left), 16 to 26 pixels across. The
# other icons of a bare Plasma tray are not square.
tray_icons_plasma() {
  shoot_strip now
  convert "$WORK/now.png" -crop "$((STRIP_W - 300))x${PANEL_H}+300+0" +repage -colorspace gray \
    -threshold 40% -negate -define connected-components:verbose=true -connected-components 8 \
    null: 2>/dev/null | awk -v top=$((SCREEN_H - PANEL_H)) 'NR > 1 && $NF == "gray(255)" {
      split($2, box, /[x+]/); w = box[1]; h = box[2]
      if (w >= 16 && w <= 26 && (w - h) * (w - h) <= 1)
        print 300 + box[3] + int(w / 2), top + box[4] + int(h / 2) }' | sort -n
}

plasma_icon_count() {
  tray_icons_plasma | grep -c . || true
}

plasma_icons_are() {
  [ "$(plasma_icon_count)" -eq "$1" ]
}

# Windows that plasmashell maps (menus and tips), one id a line.
plasma_windows() {
  xdotool search --onlyvisible --classname plasmashell 2>/dev/null | sort
}

# The program on the scene's display, its system bus a dead end. Sets TOVIK_PID.
start_tovik_plasma() {
  start_tovik_at "$1" "${2:-10:00:00}" env DISPLAY="$DISPLAY" \
    DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
  TOVIK_PIDS+=("$TOVIK_PID")
}

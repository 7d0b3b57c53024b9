# The icon on XFCE's panel at one and at two device pixels a pixel: xfce4-panel
# with xfwm4 under Xvfb on the private bus, its notification area set to
# 22-pixel icons, the icon installed in a private hicolor theme as the package
# installs it (the build's packaging/icons, and the index of the icon's sizes
# that the item names as its IconThemePath), the panel at GDK_SCALE=$scale and
# the program at the same scale. Source it after harness.sh and desktop.sh.

# Everything the bus starts (xfconfd) sees our configuration and theme.
panel_scene() {
  local build=$1 folder
  export XDG_CONFIG_HOME=$WORK/config
  local channel=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
  mkdir -p "$channel"
  # 32 pixels high along the top, the notification area at the right.
  cat >"$channel/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="icon-size" type="int" value="22"/>
    </property>
  </property>
</channel>
XML
  local theme=$WORK/share/icons/hicolor
  for folder in "$build"/packaging/icons/*/; do
    folder=$(basename "$folder")
    mkdir -p "$theme/$folder/apps"
    cp "$build/packaging/icons/$folder/tovik.png" "$theme/$folder/apps/"
  done
  [ -f "$theme/22x22@2/apps/tovik.png" ] || fail "the build made no 22x22@2 theme icon"
  cp /usr/share/icons/hicolor/index.theme "$theme/"
  mkdir -p "$WORK/share/tovik/icons/hicolor"
  cp "$build/packaging/icon-theme/hicolor/index.theme" "$WORK/share/tovik/icons/hicolor/"
  export XDG_DATA_DIRS=$WORK/share:/usr/share
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus NO_AT_BRIDGE=1
}

xfce_watcher_up() {
  gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher >/dev/null 2>&1
}

# The right end of the panel with the program's icon, at scale $1, as $2 (PNG):
# 100 x 32 pixels at scale 1, twice that at 2.
panel_shot() {
  local scale=$1 out=$2 wm panel
  start_display
  dbus-update-activation-environment XDG_CONFIG_HOME XDG_DATA_DIRS DISPLAY GDK_SCALE \
    DBUS_SYSTEM_BUS_ADDRESS NO_AT_BRIDGE
  GDK_SCALE=$scale xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
  wm=$!
  PIDS+=("$wm")
  wait_for 10 wm_running || fail "xfwm4 did not start"
  GDK_SCALE=$scale xfce4-panel --disable-wm-check >"$WORK/panel-$scale.log" 2>&1 &
  panel=$!
  PIDS+=("$panel")
  wait_for 20 xfce_watcher_up || fail "xfce4-panel's notification area did not start"
  dir=$(install_copy "scale$scale")
  start_tovik_at "$dir" 10:00:00 env DISPLAY="$DISPLAY" QT_SCALE_FACTOR="$scale"
  sleep 3  # the panel loads the icon by name once the item is registered
  import -window root "$WORK/screen.png"
  kill -TERM "$TOVIK_PID"
  wait_exit 10 "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM at scale $scale"
  xfce4-panel --quit >/dev/null 2>&1 || true
  wait_exit 10 "$panel"
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  convert "$WORK/screen.png" -crop "$((100 * scale))x$((32 * scale))+$((SCREEN_W - 100 * scale))+0" \
    +repage -strip "$out"
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
}

# The icon in the shot $1: its box is the dark part of the panel. Sets ICON_BOX
# ("W H +X +Y") and ICON_COLOURS, the count of distinct colours in the box.
measure_icon() {
  local shot=$1 w h x y
  read -r w h x y < <(convert "$shot" -threshold 50% -negate -trim -format '%w %h %X %Y\n' info:)
  ICON_BOX="$w $h $x $y"
  ICON_COLOURS=$(convert "$shot" -crop "${w}x$h$x$y" +repage -format '%k' info:)
}

# Whether the icon in the shot $1 at scale $2 is MAINICON_22 with each pixel a
# block of $2 x $2: '#' black, '.' white, the panel's colour where it is clear.
icon_is_drawing() {
  local shot=$1 scale=$2 side=$((22 * $2)) w h x y
  read -r w h x y <<<"$ICON_BOX"
  [ "$w $h" = "$side $side" ] || return 1
  convert "$shot" -crop "${side}x$side$x$y" +repage txt:- | awk -v n="$scale" '
    NR == 2 { clear = $3 }
    NR > 1 {
      split($1, xy, /[,:]/)
      c = $3 == "#000000" ? "#" : $3 == "#FFFFFF" ? "." : $3 == clear ? " " : "?"
      row[xy[2]] = row[xy[2]] c
    }
    END { for (i = 0; i < 22 * n; i++) print row[i] }' >"$WORK/panel.txt"
  tail -n +2 "$E2E_LIB/../../../resources/MAINICON_22.icon" | awk -v n="$scale" '{
    r = ""
    for (i = 1; i <= length($0); i++) for (k = 0; k < n; k++) r = r substr($0, i, 1)
    for (k = 0; k < n; k++) print r
  }' | cmp -s - "$WORK/panel.txt"
}

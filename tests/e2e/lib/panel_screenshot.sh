#!/usr/bin/env bash
# Makes the README's picture of the icon on a 22-pixel panel: xfce4-panel with
# xfwm4 under Xvfb on a private bus, its notification area set to 22-pixel
# icons, and the icon installed in a private hicolor theme as the package
# installs it. Needs xfce4-panel and xfwm4 (run by hand, not by CTest):
#   bash tests/e2e/lib/panel_screenshot.sh build/app/tovik.bin build
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/desktop.sh"

BUILD=$(realpath "$2")
IMAGES=$(realpath "$E2E_LIB/../../../docs/images")
command -v xfce4-panel >/dev/null && command -v xfwm4 >/dev/null || fail "needs xfce4-panel and xfwm4"

# The panel: 32 pixels high along the top, the notification area at the right
# with 22-pixel icons.
export XDG_CONFIG_HOME=$WORK/config
channel=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
mkdir -p "$channel"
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

# The theme icons the build made, where the package would put them.
theme=$WORK/share/icons/hicolor
for size in 16 22 24 32 64 128; do
  mkdir -p "$theme/${size}x$size/apps"
  cp "$BUILD/packaging/icons/${size}x$size/tovik.png" "$theme/${size}x$size/apps/"
done
cp /usr/share/icons/hicolor/index.theme "$theme/"
export XDG_DATA_DIRS=$WORK/share:/usr/share

start_display
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$WORK/no-system-bus
# xfconfd, which serves the panel its settings, is started by the bus: it must
# see our configuration and theme, not the user's.
dbus-update-activation-environment XDG_CONFIG_HOME XDG_DATA_DIRS DISPLAY
xfwm4 --compositor=off >"$WORK/xfwm4.log" 2>&1 &
PIDS+=($!)
wait_for 10 wm_running || fail "xfwm4 did not start"
xfce4-panel >"$WORK/panel.log" 2>&1 &
PIDS+=($!)
watcher_up() {
  gdbus introspect --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher >/dev/null 2>&1
}
wait_for 20 watcher_up || fail "xfce4-panel's notification area did not start"

dir=$(install_copy)
start_tovik "$dir"
sleep 3  # the panel loads the icon by name once the item is registered
import -window root "$WORK/screen.png"
kill -TERM "$TOVIK_PID"
wait_exit 10 "$TOVIK_PID"
xfce4-panel --quit >/dev/null 2>&1 || true

# The right end of the panel, as it is and four times as large.
convert "$WORK/screen.png" -crop 100x32+$((SCREEN_W - 100))+0 +repage -strip "$IMAGES/xfce-panel-22.png"
convert "$IMAGES/xfce-panel-22.png" -scale 400% -strip "$IMAGES/xfce-panel-22-x4.png"
echo "made $IMAGES/xfce-panel-22.png and xfce-panel-22-x4.png"

# The icon on the panel is the 22x22 drawing, pixel for pixel: '#' black, '.'
# white, the panel's colour where the drawing is clear.
box=$(convert "$IMAGES/xfce-panel-22.png" -threshold 50% -negate -trim -format '%w %h %X %Y' info:)
read -r w h x y <<<"$box"
[ "$w $h" = "22 22" ] || fail "the icon on the panel is ${w}x$h, not 22x22"
convert "$IMAGES/xfce-panel-22.png" -crop "22x22$x$y" +repage txt:- | awk '
  NR == 2 { clear = $3 }
  NR > 1 {
    split($1, xy, /[,:]/)
    c = $3 == "#000000" ? "#" : $3 == "#FFFFFF" ? "." : $3 == clear ? " " : "?"
    row[xy[2]] = row[xy[2]] c
  }
  END { for (i = 0; i < 22; i++) print row[i] }' >"$WORK/panel.txt"
tail -n +2 "$E2E_LIB/../../../resources/MAINICON_22.icon" | cmp -s - "$WORK/panel.txt" ||
  fail "the icon on the panel is not the 22x22 drawing: $(cat "$WORK/panel.txt")"
echo "the icon on the panel is the 22x22 drawing, pixel for pixel"

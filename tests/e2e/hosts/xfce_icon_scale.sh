# The icon on XFCE's panel (xfce4-panel, notification area of 22-pixel icons)
# at one and at two device pixels a pixel (GDK_SCALE=2 for the panel, the
# program at the same scale): the drawing made for 22 pixels, each pixel a
# block of 1 x 1 or 2 x 2, in the drawing's colours and the panel's. With
# TOVIK_SCREENSHOTS set, the shots are saved there.
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/../lib/desktop.sh"
source "$(dirname "$0")/../lib/xfce_panel_shot.sh"

command -v xfce4-panel >/dev/null && command -v xfwm4 >/dev/null ||
  fail "needs xfce4-panel and xfwm4 (scripts/deps.sh installs them)"
BUILD=$(cd "$(dirname "$TOVIK_SRC")/.." && pwd)
panel_scene "$BUILD"
for scale in 1 2; do
  shot=$WORK/xfce-panel-22-scale$scale.png
  panel_shot "$scale" "$shot"
  measure_icon "$shot"
  echo "scale $scale: the icon's box ${ICON_BOX% *} has $ICON_COLOURS colours"
  [ "$ICON_COLOURS" -le 3 ] || fail "at scale $scale the icon is soft: $ICON_COLOURS colours in ${ICON_BOX% *}"
  icon_is_drawing "$shot" "$scale" ||
    fail "at scale $scale the icon (${ICON_BOX% *}) is not the 22x22 drawing: $(cat "$WORK/panel.txt" 2>/dev/null)"
  pass "at scale $scale the icon on the panel is the 22x22 drawing, $ICON_COLOURS colours"
  if [ -n "${TOVIK_SCREENSHOTS:-}" ]; then
    mkdir -p "$TOVIK_SCREENSHOTS"
    cp "$shot" "$TOVIK_SCREENSHOTS/"
  fi
done
finish

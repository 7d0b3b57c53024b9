#!/usr/bin/env bash
# Makes the README's pictures of the icon on a 22-pixel panel, at one and at
# two device pixels a pixel: xfce4-panel with xfwm4 under Xvfb on a private
# bus, its notification area set to 22-pixel icons, and the icon installed in a
# private hicolor theme as the package installs it (see xfce_panel_shot.sh;
# hosts/xfce_icon_scale.sh makes the same shots in the test command). Needs
# xfce4-panel and xfwm4 (run by hand, not by CTest):
#   bash tests/e2e/lib/panel_screenshot.sh build/app/tovik.bin build
source "$(dirname "$0")/../../lib/harness.sh"
source "$(dirname "$0")/desktop.sh"
source "$(dirname "$0")/xfce_panel_shot.sh"

BUILD=$(realpath "$2")
IMAGES=$(realpath "$E2E_LIB/../../../docs/images")
command -v xfce4-panel >/dev/null && command -v xfwm4 >/dev/null || fail "needs xfce4-panel and xfwm4"

panel_scene "$BUILD"
# The right end of the panel: at scale 1 as it is and four times as large, at
# scale 2 as it is (twice the pixels of the first).
panel_shot 1 "$IMAGES/xfce-panel-22.png"
convert "$IMAGES/xfce-panel-22.png" -scale 400% -strip "$IMAGES/xfce-panel-22-x4.png"
panel_shot 2 "$IMAGES/xfce-panel-22-scale2.png"
echo "made $IMAGES/xfce-panel-22.png, xfce-panel-22-x4.png and xfce-panel-22-scale2.png"

for scale in 1 2; do
  shot=$IMAGES/xfce-panel-22.png
  [ "$scale" = 1 ] || shot=$IMAGES/xfce-panel-22-scale$scale.png
  measure_icon "$shot"
  icon_is_drawing "$shot" "$scale" ||
    fail "at scale $scale the icon on the panel is not the 22x22 drawing: ${ICON_BOX% *}, $ICON_COLOURS colours"
  echo "at scale $scale the icon on the panel is the 22x22 drawing, pixel for pixel: $ICON_COLOURS colours"
done

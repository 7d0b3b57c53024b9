# The tray icon for every size a panel asks for at 1x and 2x: the
# StatusNotifierItem carries the drawings made for 16, 18, 22 and 24 pixels
# beside MAINICON's 32x32, and each of them twice as large with every pixel a
# 2x2 block (36, 44, 48, 64), pixel for pixel, whatever the program's own scale;
# and where the icon is installed in the theme, the item names it, so a host
# that loads icons by name at its size (xfce4-panel) draws the drawing too.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"
source "$(dirname "$0")/lib/sni_watcher.sh"

RESOURCES=$(cd "$E2E_LIB/../../../resources" && pwd)

# Prints each IconPixmap image as "WxH" and its rows in the drawings' text form
# ('#' black, '.' white, ' ' clear, '?' anything else), then IconName.
item_icons() {
  $PY - "$1" <<'PY'
import sys
import dbus
bus = dbus.SessionBus()
item = bus.get_object(sys.argv[1], "/StatusNotifierItem")
props = dbus.Interface(item, "org.freedesktop.DBus.Properties")
for w, h, data in props.Get("org.kde.StatusNotifierItem", "IconPixmap"):
    data = bytes(data)
    print(f"{w}x{h}")
    for y in range(h):
        row = ""
        for x in range(w):
            a, r, g, b = data[4 * (y * w + x):4 * (y * w + x) + 4]  # ARGB, network order
            row += " " if a == 0 else "#" if (a, r, g, b) == (255, 0, 0, 0) else \
                "." if (a, r, g, b) == (255, 255, 255, 255) else "?"
        print(row)
print("name:" + str(props.Get("org.kde.StatusNotifierItem", "IconName")))
PY
}

# The rows of the image of size $2 in the output $1 of item_icons.
image_rows() {
  awk -v want="$2x$2" -v side="$2" '$0 == want { n = side; next } n > 0 { print; n-- }' "$1"
}

start_display
start_logind
start_sni_watcher

# The drawing $1 (MAINICON or MAINICON_<side>) in its text form, each pixel
# repeated $2 times across and down.
drawing_rows() {
  tail -n +2 "$RESOURCES/$1.icon" | awk -v n="$2" '{
    row = ""
    for (i = 1; i <= length($0); i++) for (k = 0; k < n; k++) row = row substr($0, i, 1)
    for (k = 0; k < n; k++) print row
  }'
}

# Every size as drawn or doubled; read again until the item has them (a host
# reads the properties when it is told of a change, too).
drawings_offered() {
  item_icons "$(registered_item)" >"$WORK/icons" 2>"$WORK/icons.err" || return 1
  local entry
  for entry in 16:MAINICON_16:1 18:MAINICON_18:1 22:MAINICON_22:1 24:MAINICON_24:1 32:MAINICON:1 \
    36:MAINICON_18:2 44:MAINICON_22:2 48:MAINICON_24:2 64:MAINICON:2; do
    IFS=: read -r side drawing factor <<<"$entry"
    image_rows "$WORK/icons" "$side" | cmp -s - <(drawing_rows "$drawing" "$factor") || return 1
  done
}

# No theme holds the icon: the item carries the drawings, at one device pixel a
# pixel and at two.
mkdir -p "$WORK/no-theme"
export XDG_DATA_DIRS=$WORK/no-theme XDG_DATA_HOME=$WORK/no-theme
dir=$(install_copy)
for scale in 1 2; do
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Mock.ClearCalls >/dev/null
  start_tovik_at "$dir" 10:00:00 env DISPLAY="$DISPLAY" QT_SCALE_FACTOR=$scale
  wait_for $REACT item_registered || fail "no item registered"
  wait_for $REACT drawings_offered ||
    fail "at scale $scale the item's images are not the drawings: $(cat "$WORK/icons" "$WORK/icons.err")"
  grep -qx "name:" "$WORK/icons" || fail "an icon name without a theme: $(grep name: "$WORK/icons")"
  pass "at scale $scale the item carries the drawings for 16, 18, 22, 24 and 32 pixels, and each doubled"
  kill -TERM "$TOVIK_PID"
  wait_exit $REACT "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM: $(cat "$dir/stderr.log")"
done

# The icon installed in a theme, as the package and ~/.local install it: named.
theme=$WORK/share/icons/hicolor
for side in 16 22 24; do
  mkdir -p "$theme/${side}x$side/apps"
  { printf '/* XPM */\nstatic char *t[] = {\n"%s %s 3 1",\n"# c #000000",\n". c #FFFFFF",\n"  c None",\n' \
    $side $side
    tail -n +2 "$RESOURCES/MAINICON_$side.icon" | sed 's/.*/"&",/'
    printf '};\n'; } >"$WORK/t$side.xpm"
  convert "xpm:$WORK/t$side.xpm" "PNG32:$theme/${side}x$side/apps/tovik.png"
done
cp /usr/share/icons/hicolor/index.theme "$theme/" 2>/dev/null ||
  printf '[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,22x22/apps,24x24/apps\n[16x16/apps]\nSize=16\n[22x22/apps]\nSize=22\n[24x24/apps]\nSize=24\n' \
    >"$theme/index.theme"
export XDG_DATA_DIRS=$WORK/share
gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
  -m org.freedesktop.DBus.Mock.ClearCalls >/dev/null
start_tovik "$dir"
wait_for $REACT item_registered || fail "no item registered"
wait_for $REACT bash -c "gdbus call --session -d '$(registered_item)' -o /StatusNotifierItem \
  -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem IconName | grep -q tovik" ||
  fail "the item does not name the theme icon"
pass "with the icon in the theme, the item names it"
kill -TERM "$TOVIK_PID"
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM: $(cat "$dir/stderr.log")"
finish

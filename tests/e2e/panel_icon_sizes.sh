# The tray icon for panels of 16, 22 and 24 pixels: the StatusNotifierItem
# carries the drawings made for those sizes beside MAINICON's 32x32, pixel for
# pixel; and where the icon is installed in the theme, the item names it, so a
# host that loads icons by name at its size (xfce4-panel) draws the drawing too.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/lib/desktop.sh"

RESOURCES=$(cd "$E2E_LIB/../../../resources" && pwd)

registered_item() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Mock.GetCalls | grep -o "'RegisterStatusNotifierItem', \[<'[^']*'>\]" |
    head -1 | sed "s/.*<'\([^']*\)'>.*/\1/"
}

item_registered() {
  [ -n "$(registered_item)" ]
}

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
$PY -m dbusmock --template "$E2E_LIB/sni_watcher.py" >"$WORK/watcher.log" 2>&1 &
PIDS+=($!)
gdbus wait --session --timeout 10 org.kde.StatusNotifierWatcher || fail "the watcher did not start"

# No theme holds the icon: the item carries the drawings.
mkdir -p "$WORK/no-theme"
export XDG_DATA_DIRS=$WORK/no-theme XDG_DATA_HOME=$WORK/no-theme
dir=$(install_copy)
start_tovik "$dir"
wait_for $REACT item_registered || fail "no item registered"
# Every size as drawn; read again until the item has them (a host reads the
# properties when it is told of a change, too).
drawings_offered() {
  item_icons "$(registered_item)" >"$WORK/icons" 2>"$WORK/icons.err" || return 1
  local side
  for side in 16 22 24; do
    image_rows "$WORK/icons" $side | cmp -s - <(tail -n +2 "$RESOURCES/MAINICON_$side.icon") || return 1
  done
  image_rows "$WORK/icons" 32 | cmp -s - <(tail -n +2 "$RESOURCES/MAINICON.icon")
}
wait_for $REACT drawings_offered ||
  fail "the item's images are not the drawings: $(cat "$WORK/icons" "$WORK/icons.err")"
grep -qx "name:" "$WORK/icons" || fail "an icon name without a theme: $(grep name: "$WORK/icons")"
pass "the item carries the drawings for 16, 22 and 24 pixels and MAINICON for 32"
kill -TERM "$TOVIK_PID"
wait_exit $REACT "$TOVIK_PID"
[ "$STOP_CODE" -eq 0 ] || fail "exit code $STOP_CODE after SIGTERM: $(cat "$dir/stderr.log")"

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

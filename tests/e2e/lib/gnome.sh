# shellcheck disable=SC2034  # APPINDICATOR is for the scripts that source this
# GNOME Shell as the desktop: headless, on Wayland only, with the program a
# native Wayland client. Source it after scene.sh, harness.sh and desktop.sh.
#
# The shell needs a system bus with logind: a second private bus carries
# python3-dbusmock's logind for the shell alone; the program's system bus is
# unix:path=/nonexistent, so nothing it does can reach a restart service.
# A test-only extension turns on the shell's unsafe mode, so that the script
# may read the shell's state through Eval; input goes through one
# org.gnome.Mutter.RemoteDesktop session (gnome_driver.py).

APPINDICATOR=ubuntu-appindicators@ubuntu.com
TEST_ACCESS=tovik-e2e@tests.tovik
TOVIK_PIDS=()

# The program first, so it never sees its compositor vanish; then the shell,
# the driver and the buses.
gnome_cleanup() {
  local i
  for pid in "${TOVIK_PIDS[@]:-}"; do
    [ -n "$pid" ] && end_process "$pid"
  done
  # Anything started after the driver holds its pipes too: end it by its id.
  if [ -n "${DRIVER_PID:-}" ]; then
    exec 7>&- 8<&-
    kill "$DRIVER_PID" 2>/dev/null || true
    wait "$DRIVER_PID" 2>/dev/null || true
  fi
  stop_shell
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    kill "${PIDS[i]}" 2>/dev/null || true
    wait "${PIDS[i]}" 2>/dev/null || true
  done
  cleanup
}
trap gnome_cleanup EXIT

# SIGTERM, and SIGKILL for a process still there 10 s later.
end_process() {
  kill "$1" 2>/dev/null || true
  wait_for 10 process_ended "$1" || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

start_shell_bus() {
  SHELL_SYSTEM_BUS="unix:path=$XDG_RUNTIME_DIR/shell-system-bus"
  dbus-daemon --session --nofork --address="$SHELL_SYSTEM_BUS" --print-address=3 \
    3>"$WORK/shell-bus" >"$WORK/shell-bus.log" 2>&1 &
  PIDS+=($!)
  wait_for 10 test -s "$WORK/shell-bus" || fail "the shell's system bus did not start"
  DBUS_SYSTEM_BUS_ADDRESS=$SHELL_SYSTEM_BUS $PY -m dbusmock --template logind >"$WORK/shell-logind.log" 2>&1 &
  PIDS+=($!)
  DBUS_SYSTEM_BUS_ADDRESS=$SHELL_SYSTEM_BUS gdbus wait --system --timeout 10 org.freedesktop.login1 ||
    fail "the shell's logind stand-in did not start"
}

# The extensions to have on, as uuids, besides the test's own: read at the
# shell's start, and followed by a running shell.
enable_extensions() {
  local list="'$TEST_ACCESS'" uuid
  for uuid in "$@"; do
    list+=", '$uuid'"
  done
  gsettings set org.gnome.shell enabled-extensions "[$list]"
}

shell_ready() {
  [ "$(gnome eval 'String(Main.layoutManager._startingUp === false)')" = true ]
}

overview_hidden() {
  [ "$(gnome eval 'String(Main.overview.visible || Main.overview.animationInProgress)')" = false ]
}

# Starts the shell with the extensions given (uuids) and the driver; sets SHELL_PID.
start_gnome() {
  mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions"
  cp -r "$E2E_LIB/gnome/$TEST_ACCESS" "$XDG_DATA_HOME/gnome-shell/extensions/"
  enable_extensions "$@"
  [ -n "${SHELL_SYSTEM_BUS:-}" ] || start_shell_bus
  local started=$EPOCHREALTIME
  DBUS_SYSTEM_BUS_ADDRESS=$SHELL_SYSTEM_BUS gnome-shell --headless --wayland --no-x11 \
    --virtual-monitor ${SCREEN_W}x${SCREEN_H} >>"$WORK/shell.log" 2>&1 &
  SHELL_PID=$!
  gdbus wait --session --timeout 30 org.gnome.Shell || fail "GNOME Shell did not start: $(tail "$WORK/shell.log")"
  [ -n "${DRIVER_PID:-}" ] || start_driver
  wait_for 30 shell_ready || fail "GNOME Shell did not finish starting"
  # The shell starts in its overview, as after a log-in; the desktop it leaves
  # for is what a program's windows and icons are seen on. The notice that the
  # test extension put the shell in unsafe mode goes too.
  gnome eval 'Main.overview.hide(); Main.messageTray.getSources().forEach(s => s.destroy())' >/dev/null
  wait_for 10 overview_hidden || fail "the overview stays open"
  echo "GNOME Shell up in $(since "$started") s"
}

stop_shell() {
  [ -n "${SHELL_PID:-}" ] || return 0
  # It may crash on the way out (SIGTERM is what it gets at a session's end).
  end_process "$SHELL_PID"
  SHELL_PID=
}

start_driver() {
  gdbus wait --session --timeout 30 org.gnome.Mutter.RemoteDesktop || fail "no remote desktop service"
  mkfifo "$WORK/driver.in" "$WORK/driver.out"
  $PY "$E2E_LIB/gnome_driver.py" <"$WORK/driver.in" >"$WORK/driver.out" 2>"$WORK/driver.log" &
  DRIVER_PID=$!
  exec 7>"$WORK/driver.in" 8<"$WORK/driver.out"
  local reply
  read -r -t 20 reply <&8 || fail "the driver did not start: $(cat "$WORK/driver.log")"
  [ "$reply" = "ok ready" ] || fail "the driver: $reply $(cat "$WORK/driver.log")"
}

# One driver command (see gnome_driver.py); prints its answer.
gnome() {
  local reply line="$*"
  echo "${line//$'\n'/ }" >&7
  read -r -t 30 reply <&8 || fail "the driver did not answer $1: $(cat "$WORK/driver.log")"
  case $reply in
    ok) ;;
    "ok "*) echo "${reply#ok }" ;;
    *) fail "driver $1: $reply" ;;
  esac
}

# The program on the shell's display, its system bus a dead end. Sets TOVIK_PID.
start_tovik_gnome() {
  # Without the driver's pipes.
  {
    start_tovik_at "$1" "${2:-10:00:00}" env WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland \
      DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent
  } 7>&- 8<&-
  TOVIK_PIDS+=("$TOVIK_PID")
}

# The extension's icons in the top bar, one line each: "PID X Y KEY" with the
# owner's process, the icon's centre and its key in the panel, for those shown.
panel_icons() {
  local name x y owner
  gnome eval '(() => { const out = [];
    for (const [k, a] of Object.entries(Main.panel.statusArea)) {
      if (!k.startsWith("appindicator-") || !a || !a.is_mapped()) continue;
      const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
      if (w > 0) out.push(k.replace(/^appindicator-/, "").replace(/@.*/, "") + "," +
        Math.round(x + w / 2) + "," + Math.round(y + h / 2) + "," + k);
    }
    return out.join(" "); })()' | tr ' ' '\n' | while IFS=, read -r name x y key; do
    [ -n "$name" ] || continue
    owner=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
      -m org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null |
      sed -n 's/.*uint32 \([0-9]*\).*/\1/p')
    echo "${owner:-0} $x $y $key"
  done
}

# "X Y" of the shown icon of process $1; fails while there is none.
panel_icon_of() {
  local line
  line=$(panel_icons | awk -v pid="$1" '$1 == pid {print $2, $3; exit}')
  [ -n "$line" ] && echo "$line"
}

# The panel's key of the shown icon of process $1.
panel_key_of() {
  local line
  line=$(panel_icons | awk -v pid="$1" '$1 == pid {print $4; exit}')
  [ -n "$line" ] && echo "$line"
}

panel_icon_count() {
  panel_icons | wc -l
}

panel_icons_are() {
  [ "$(panel_icon_count)" -eq "$1" ]
}

# The windows of process $1, one line each: "MINIMIZED SHOWING X Y W H TITLE",
# with the rectangle of the client's own surface.
windows_of() {
  gnome eval "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() === $1)
    .map(w => { const r = w.get_buffer_rect();
      return [w.minimized, w.showing_on_its_workspace(), r.x, r.y, r.width, r.height, w.get_title()]
        .join(' '); }).join('\\n')" | sed 's/\\n/\n/g'
}

# The form of process $1 as "MINIMIZED SHOWING X Y", with the top left corner of
# its client area; fails while the form has no window.
form_of() {
  local minimized showing x y w h title
  while read -r minimized showing x y w h title; do
    [ "$title" = "$FORM_NAME" ] || continue
    # Qt draws its own frame on this compositor, the same width on the left, the
    # right and the bottom, and a title bar above.
    local side=$(((w - 194) / 2))
    echo "$minimized $showing $((x + side)) $((y + h - 80 - side))"
    return 0
  done < <(windows_of "$1")
  return 1
}

form_shown() {
  local minimized showing
  read -r minimized showing _ < <(form_of "$1") && [ "$minimized $showing" = "false true" ]
}

# The form of process $1 shown and its mapping animation over: input during it
# (the shell plays one as a window appears) may go astray.
form_settled() {
  form_shown "$1" || return 1
  sleep 1
  form_shown "$1"
}

form_minimized() {
  local minimized
  read -r minimized _ < <(form_of "$1") && [ "$minimized" = true ]
}

form_not_shown() {
  ! form_shown "$1"
}

form_gone() {
  ! form_of "$1" >/dev/null
}

# A click at client point X Y of the form of process $1.
click_form_of() {
  local x y
  read -r _ _ x y < <(form_of "$1") || fail "no window to click"
  gnome click $((x + $2)) $((y + $3)) >/dev/null
}

# The labels of the open menu of process $1's icon, one a line.
menu_items_of() {
  local key
  key=$(panel_key_of "$1") || return 0
  gnome eval "(() => { const a = Main.panel.statusArea['$key'];
    if (!a || !a.menu.isOpen) return '';
    return a.menu._getMenuItems().filter(i => i.label && i.is_mapped())
      .map(i => i.label.text).join('\\n'); })()" | sed 's/\\n/\n/g'
}

menu_shows() {
  menu_items_of "$1" | grep -qx "$2"
}

# A right click on process $1's icon, until its menu shows "Exit". Under heavy
# load a first right click was seen to open nothing (cause not known); a person
# would click again, and so does this, once.
open_icon_menu() {
  local x y attempt
  for attempt in 1 2; do
    read -r x y < <(panel_icon_of "$1") || fail "the icon is gone: $(panel_icons) $(extension_warnings)"
    gnome click "$x" "$y" 3 >/dev/null
    wait_for 5 menu_shows "$1" Exit && return 0
  done
  fail "the menu shows: $(menu_items_of "$1")"
}

# The centre of the shown menu item labelled $2 of process $1's icon.
menu_item_at() {
  local key
  key=$(panel_key_of "$1") || return 1
  gnome eval "(() => { const a = Main.panel.statusArea['$key'];
    const i = a && a.menu._getMenuItems().find(i => i.label && i.is_mapped() &&
      i.label.text === '$2');
    if (!i) return '';
    const [x, y] = i.get_transformed_position(), [w, h] = i.get_transformed_size();
    return Math.round(x + w / 2) + ' ' + Math.round(y + h / 2); })()"
}

# What the AppIndicator extension said about the items it could not show.
extension_warnings() {
  grep -A2 'AppIndicators-WARNING' "$WORK/shell.log" || true
}

# Titles of the notifications the shell holds.
notifications() {
  gnome eval "Main.messageTray.getSources().flatMap(s => s.notifications.map(n => n.title))
    .join('\\n')" | sed 's/\\n/\n/g'
}

# With TOVIK_SCREENSHOTS set, the screen region "X Y W H" as $1.png.
gnome_screenshot() {
  [ -n "${TOVIK_SCREENSHOTS:-}" ] || return 0
  local name=$1 x=$2 y=$3 w=$4 h=$5
  mkdir -p "$TOVIK_SCREENSHOTS"
  gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.ScreenshotArea "$x" "$y" "$w" "$h" false \
    "$TOVIK_SCREENSHOTS/$name.png" >/dev/null || fail "no screenshot"
  echo "saved $name.png"
}

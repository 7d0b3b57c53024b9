# A logout through a real X session manager (xfce4-session, XSMP) under Xvfb
# with trayer: the program, a client of the session, ends in order with exit
# code 0 and its icon gone, whatever it shows at that moment: nothing, its
# window, the error box, or the icon's menu.
source "$(dirname "$0")/../lib/harness.sh"
source "$(dirname "$0")/../e2e/lib/desktop.sh"

command -v xfce4-session >/dev/null || fail "xfce4-session is not installed"

boxes() {
  count_named '^Tovik$'
}

box_shown() {
  [ "$(boxes)" -ge 1 ]
}

# A session of its own: configuration in the work folder, no panel or window
# manager, one client that tells us the session manager's address.
start_session() {
  local xdg=$WORK/session/xdg
  mkdir -p "$xdg/xfce4/xfconf/xfce-perchannel-xml" "$WORK/session/home"
  cat >"$xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
    <property name="AutoSave" type="bool" value="false"/>
    <property name="PromptOnLogout" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="sh"/>
        <value type="string" value="-c"/>
        <value type="string" value="echo \$\$ &gt;$WORK/session/client.pid; echo &quot;\$SESSION_MANAGER&quot; &gt;$WORK/session/address; exec sleep 600"/>
      </property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
XML
  rm -f "$WORK/session/address" "$WORK/session/client.pid"
  export XDG_CONFIG_DIRS=$xdg XDG_CONFIG_HOME=$WORK/session/config
  export XDG_CACHE_HOME=$WORK/session/cache XDG_DATA_HOME=$WORK/session/data
  export HOME=$WORK/session/home
  # xfconfd is started by the bus: it must see the same folders.
  dbus-update-activation-environment XDG_CONFIG_DIRS XDG_CONFIG_HOME XDG_CACHE_HOME \
    XDG_DATA_HOME HOME DISPLAY
  # A SESSION_MANAGER in its environment would make it refuse to start.
  env -u SESSION_MANAGER xfce4-session >"$WORK/session.log" 2>&1 &
  SESSION_PID=$!
  PIDS+=($SESSION_PID)
  wait_for 20 test -s "$WORK/session/address" || fail "the session did not start: $(cat "$WORK/session.log")"
  PIDS+=("$(cat "$WORK/session/client.pid")")
  SESSION_MANAGER=$(cat "$WORK/session/address")
  export SESSION_MANAGER
}

start_display
start_tray
start_logind
while read -r name state; do
  start_session
  dir=$(install_copy "$name")
  printf '[Defaults]\nTime=6:00:00 AM\n' >"$dir/tovik.INI"
  [ "$state" != box ] || printf '[Defaults]\nTime=6:60:00 AM\n' >"$dir/tovik.INI"
  start_tovik "$dir"
  wait_for $REACT icon_docked || fail "$name: no icon docked"
  icon=$(tray_icon)
  case $state in
    window) open_form "$icon" ;;
    box) wait_for $REACT box_shown || fail "$name: no error box" ;;
    menu)
      click_icon "$icon" 3
      wait_for $REACT popup_window >/dev/null || fail "$name: no menu after a right press"
      ;;
  esac
  sleep 1  # registered with the session manager by now
  xfce4-session-logout --logout --fast || fail "$name: xfce4-session-logout failed"
  wait_exit 10 "$TOVIK_PID"
  [ "$STOP_CODE" -eq 0 ] || fail "$name: exit code $STOP_CODE after the logout"
  icons_are 0 || fail "$name: icon left in the tray"
  wait_for 10 process_ended "$SESSION_PID" || fail "$name: the session did not end"
  pass "$name"
done <<'CASES'
hidden hidden
window_shown window
error_box box
menu_open menu
CASES
finish

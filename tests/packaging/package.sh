#!/usr/bin/env bash
# The Debian package and the installed layouts. Builds the package from the build
# tree with cpack and checks its control data, contents and icons; installs into a
# per-user prefix and runs the program from there; then, as root, installs the
# package with apt-get, runs it headless, removes and purges it and checks that
# nothing is left. The package is never left installed, whatever fails.
#
# Arguments: build tree, resources/ (the icon drawings), project version, Qt
# backend (ON/OFF). lintian, appstreamcli, desktop-file-validate and
# systemd-analyze check what they know, when they are on the machine.
# Exit code 77 (skipped) for the apt-get part when not root, or when this machine
# already has Tovik installed, which the test must not touch.
set -euo pipefail

BUILD=$1
RESOURCES=$2
VERSION=$3
QT=$4

WORK=$(mktemp -d)
chmod 755 "$WORK"  # apt-get reads the package as user _apt
INSTALLED=0
GROUP_MADE=0
TOVIK_PID=
# cpack and cmake --install write the build tree's install manifest; the one a
# developer's own install left there is put back at the end.
MANIFEST=$BUILD/install_manifest.txt
if [ -f "$MANIFEST" ]; then cp -p "$MANIFEST" "$WORK/manifest"; fi

cleanup() {
  local code=$?
  if [ -n "$TOVIK_PID" ]; then
    kill "$TOVIK_PID" 2>/dev/null || true
    wait "$TOVIK_PID" 2>/dev/null || true
  fi
  if [ $INSTALLED -eq 1 ]; then
    apt_get purge -y tovik >"$WORK/cleanup.log" 2>&1 ||
      dpkg --purge tovik >>"$WORK/cleanup.log" 2>&1 || cat "$WORK/cleanup.log" >&2
  fi
  if [ $GROUP_MADE -eq 1 ]; then
    dpkg-statoverride --remove /etc/tovik/tovik.INI >/dev/null 2>&1 || true
    dpkg-statoverride --remove /etc/tovik >/dev/null 2>&1 || true
    groupdel tovik >/dev/null 2>&1 || true
  fi
  if [ -f "$WORK/manifest" ]; then cp -p "$WORK/manifest" "$MANIFEST"; else rm -f "$MANIFEST"; fi
  rm -rf "$WORK"
  exit $code
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the command, showing its output only when it fails.
quiet() {
  local log=$WORK/quiet.log
  "$@" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "$*"
  }
}

# apt-get waits for the package database lock rather than failing at once when
# something else is installing at the same time.
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 "$@"
}

absent() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
plain_file() { [ -f "$1" ] && [ ! -L "$1" ]; }

wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
}

# The program without a display, with logs $1.out and $1.err. The system bus
# address leads nowhere: a test must never restart the machine it runs on.
start_headless() {
  local log=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-bus" \
    timeout -k 5 60 "$@" >"$log.out" 2>"$log.err" &
  TOVIK_PID=$!
}

# SIGTERM (timeout passes it on); fails unless the program then exits with 0.
stop_headless() {
  kill -TERM "$TOVIK_PID"
  local code=0
  wait "$TOVIK_PID" || code=$?
  TOVIK_PID=
  [ $code -eq 0 ] || fail "exit code $code after SIGTERM: $(cat "$1.err")"
}

# An icon as the text it was drawn from: '#' black, '.' white, ' ' transparent,
# read back at $2 x $2 with the same nearest-neighbour sampling.
icon_as_text() {
  convert "$1" -sample "$2x$2" txt:- | awk -v side="$2" '
    NR > 1 {
      split($1, xy, /[,:]/)
      c = $3 ~ /00$/ ? " " : $3 == "#000000FF" ? "#" : $3 == "#FFFFFFFF" ? "." : "?"
      row[xy[2]] = row[xy[2]] c
    }
    END { for (y = 0; y < side; y++) print row[y] }'
}

command -v dpkg-deb >/dev/null || {
  echo "SKIP: not a Debian system"
  exit 77
}

# --- The package ------------------------------------------------------------
quiet cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out"
arch=$(dpkg --print-architecture)
deb=$WORK/out/tovik_${VERSION}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$WORK/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tovik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[[ "$(field Maintainer)" =~ ^"Dunmere Inc. <"[^@\ ]+@[^@\ ]+">"$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Section)" ] || fail "no Section"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
wanted=(libc6 libstdc++6 libsystemd0)
[ "$QT" = ON ] && wanted+=(libqt6core6 libqt6widgets6)
for lib in "${wanted[@]}"; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
printf '/etc/tovik/tovik.INI\n/etc/xdg/autostart/tovik.desktop\n' |
  cmp -s - <(dpkg-deb -I "$deb" conffiles) || fail "conffiles: $(dpkg-deb -I "$deb" conffiles)"

# Every entry belongs to root and lies under /usr or /etc, nothing under /usr/local.
dpkg-deb -c "$deb" >"$WORK/contents"
awk '$2 != "root/root" || $6 !~ /^\.\/(usr|etc)\// || $6 ~ /^\.\/usr\/local/' "$WORK/contents" |
  grep -v '^d.* \./$' >"$WORK/odd" || true
[ ! -s "$WORK/odd" ] || fail "unexpected entries: $(cat "$WORK/odd")"

root=$WORK/root
dpkg-deb -x "$deb" "$root"
plain_file "$root/usr/lib/tovik/tovik.bin" || fail "no usr/lib/tovik/tovik.bin"
[ -x "$root/usr/lib/tovik/tovik.bin" ] || fail "usr/lib/tovik/tovik.bin is not executable"
[ "$(readlink "$root/usr/bin/tovik")" = ../lib/tovik/tovik.bin ] ||
  fail "usr/bin/tovik is not a relative link to the executable"
[ "$(readlink "$root/usr/lib/tovik/tovik.INI")" = /etc/tovik/tovik.INI ] ||
  fail "usr/lib/tovik/tovik.INI is not a link to /etc/tovik/tovik.INI"
printf '[Defaults]\nTime=6:00:00 AM\n' | cmp -s - "$root/etc/tovik/tovik.INI" ||
  fail "default settings: $(cat "$root/etc/tovik/tovik.INI")"
[ "$(stat -c %a "$root/etc/tovik/tovik.INI")" = 644 ] || fail "settings file mode"

desktop=$root/usr/share/applications/tovik.desktop
autostart=$root/etc/xdg/autostart/tovik.desktop
for line in Type=Application Name=Tovik Exec=tovik Icon=tovik StartupWMClass=tovik \
  'Categories=System;'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -qxF Exec=tovik "$autostart" || fail "autostart entry does not run tovik"
grep -qxF Hidden=true "$autostart" || fail "autostart entry is not turned off"
if command -v desktop-file-validate >/dev/null; then
  # Hints too: two main categories, say, would list the program twice in menus.
  out=$(desktop-file-validate "$desktop" "$autostart" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi

# Drawn for 16, 22 and 24 pixels; MAINICON's drawing at 32 and scaled up by whole factors.
for size in 16 22 24 32 64 128; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tovik.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "${size}x${size} icon size"
  if [ "$size" -lt 32 ]; then drawing=MAINICON_$size side=$size; else drawing=MAINICON side=32; fi
  icon_as_text "$png" $side | cmp -s - <(tail -n +2 "$RESOURCES/$drawing.icon") ||
    fail "the ${size}x${size} icon is not the drawing $drawing"
done

# AppStream: the component names its desktop entry, the window's screenshot, a
# release of this version and a content rating, and validates offline.
metainfo=$root/usr/share/metainfo/com.dunmere.tovik.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo"
for text in '<id>com.dunmere.tovik</id>' \
  '<launchable type="desktop-id">tovik.desktop</launchable>' \
  '<screenshot type="default">' "<release version=\"$VERSION\" date=\"" '<content_rating type="oars-1.1"/>'; do
  grep -qF "$text" "$metainfo" || fail "metainfo lacks $text"
done
if command -v appstreamcli >/dev/null; then
  quiet appstreamcli validate --pedantic --no-net "$metainfo"
  quiet appstreamcli validate-tree --pedantic --no-net "$root"
fi

# Debian's documentation: a machine-readable copyright file naming the holder
# of the version resource, and a changelog whose newest entry is this version.
copyright=$root/usr/share/doc/tovik/copyright
holder=$(sed -n 's/^LegalCopyright=Copyright (C) //p' "$RESOURCES/version.txt")
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright file is not machine-readable"
grep -qxF "Copyright: $holder" "$copyright" || fail "copyright file does not name $holder"
zcat "$root/usr/share/doc/tovik/changelog.gz" | head -n 1 | grep -q "^tovik ($VERSION) " ||
  fail "changelog: $(zcat "$root/usr/share/doc/tovik/changelog.gz" | head -n 1)"

# The headless service: installed, not enabled (no [Install] link in the
# package), run without a display, restarted after any end but a stop, stopped
# by SIGTERM.
unit=$root/usr/lib/systemd/system/tovik-headless.service
[ -f "$unit" ] || fail "no tovik-headless.service"
for line in ExecStart=/usr/lib/tovik/tovik.bin 'UnsetEnvironment=DISPLAY WAYLAND_DISPLAY' \
  Restart=always KillSignal=SIGTERM ReadWritePaths=/etc/tovik ProtectSystem=strict; do
  grep -qxF "$line" "$unit" || fail "service lacks $line"
done
! grep -q '^/etc/systemd' "$WORK/contents" || fail "the package enables a unit"
if command -v systemd-analyze >/dev/null; then
  # Before installing: the unit with its program in the unpacked tree; the man
  # page it names is checked once installed.
  sed "s|^ExecStart=/usr/lib/tovik/|ExecStart=$root/usr/lib/tovik/|" "$unit" >"$WORK/tovik-headless.service"
  quiet systemd-analyze verify --man=no "$WORK/tovik-headless.service"
  systemd-analyze security --offline=yes "$unit" 2>&1 | grep 'Overall exposure' || true
fi

# lintian: no error and no warning (information tags are shown, not failed).
if command -v lintian >/dev/null; then
  lintian --info "$deb" >"$WORK/lintian" 2>&1 || true
  grep -v '^running with root privileges' "$WORK/lintian" | grep '^[EW]:' && fail "lintian: $(cat "$WORK/lintian")"
  grep '^[IP]:' "$WORK/lintian" || true
fi

manual=$root/usr/share/man/man1/tovik.1.gz
zcat "$manual" >"$WORK/tovik.1" || fail "manual page is not gzip"
head -n 1 "$WORK/tovik.1" | grep -q '^\.TH TOVIK 1 "[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]" ' ||
  fail "manual page date: $(head -n 1 "$WORK/tovik.1")"
for heading in FILES 'SETTING THE TIME BY HAND' PERMISSIONS AUTOSTART SERVICE \
  'UPGRADES AND REMOVAL' 'RUNNING WITHOUT A DISPLAY' SIGNALS; do
  grep -qx "\.SH \"\?$heading\"\?" "$WORK/tovik.1" || fail "manual page lacks $heading"
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -ww -z "$WORK/tovik.1" 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
echo "package: ok"

# The README names the file this build makes, exactly.
readme=$(dirname "$RESOURCES")/README.md
if [ -f "$readme" ]; then
  grep -qF "sudo apt-get install ./build/package/$(basename "$deb")" "$readme" ||
    [ "$arch" != amd64 ] || fail "README does not name $(basename "$deb")"
fi

# --- A per-user install -----------------------------------------------------
etc_before=$([ -e /etc/tovik ] && echo yes || echo no)
prefix=$WORK/home/.local
quiet cmake --install "$BUILD" --prefix "$prefix"
settings=$prefix/lib/tovik/tovik.INI
[ "$(readlink "$prefix/bin/tovik")" = ../lib/tovik/tovik.bin ] || fail "per-user bin/tovik link"
plain_file "$settings" || fail "per-user settings file is not a plain file"
[ "$(stat -c %u "$settings")" = "$(id -u)" ] || fail "per-user settings file is not the user's"
[ -w "$settings" ] || fail "per-user settings file is not writable"
[ ! -e "$prefix/etc/tovik" ] || fail "per-user install made etc/tovik"
grep -qxF Hidden=true "$prefix/etc/xdg/autostart/tovik.desktop" || fail "per-user autostart entry"
if [ "$etc_before" = no ] && [ -e /etc/tovik ]; then fail "per-user install wrote to /etc/tovik"; fi

# Started through the launcher link, the program finds its settings beside the
# real executable: it creates them there when they are missing.
rm "$settings"
start_headless "$WORK/user" "$prefix/bin/tovik"
wait_for 10 test -s "$settings" || fail "no settings created beside the executable: $(cat "$WORK/user.err")"
stop_headless "$WORK/user"
[ ! -e "$prefix/bin/tovik.INI" ] || fail "settings created beside the launcher link"
printf '[Defaults]\nTime=6:00:00 AM\n' | cmp -s - "$settings" || fail "created settings: $(cat "$settings")"

# Installing again keeps a time that was set.
printf '; mine\n[Defaults]\nTime=7:15:00 PM\n' >"$settings"
cp "$settings" "$WORK/set.INI"
quiet cmake --install "$BUILD" --prefix "$prefix"
cmp -s "$WORK/set.INI" "$settings" || fail "installing again replaced the settings: $(cat "$settings")"

# The uninstall of a per-user install in docs/ADMIN.md: the manifest, then the
# two files it never lists and the program's own folders. Nothing of Tovik is
# left, only shared folders.
home=$WORK/home
mkdir -p "$home/.config/autostart"
cp "$prefix/etc/xdg/autostart/tovik.desktop" "$home/.config/autostart/tovik.desktop"
xargs -d '\n' rm -f <"$MANIFEST"
HOME=$home bash -c 'rm -f ~/.local/lib/tovik/tovik.INI ~/.local/etc/xdg/autostart/tovik.desktop \
  ~/.config/autostart/tovik.desktop && rmdir ~/.local/lib/tovik ~/.local/share/doc/tovik' ||
  fail "the uninstall commands of docs/ADMIN.md failed"
left=$(find "$home" -type f -o -type l)
[ -z "$left" ] || fail "left after uninstalling: $left"
echo "per-user install: ok"

# --- apt-get install, run, remove, purge ------------------------------------
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package needs root; the checks above passed"
  exit 77
fi
# One such run at a time on a machine; a second one would find the package of the
# first and leave it alone.
lock=/run/lock/tovik-package-test.lock
[ -d /run/lock ] || lock=/tmp/tovik-package-test.lock
exec 9>"$lock"
flock -w 120 9 || fail "another run of this test holds $lock"
status=$(dpkg-query -W -f='${Status}' tovik 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != "unknown ok not-installed" ]; then
  echo "SKIP: tovik is on this machine already ($status); leaving it alone"
  exit 77
fi
for path in /usr/lib/tovik /usr/bin/tovik /etc/tovik /etc/xdg/autostart/tovik.desktop \
  /usr/share/applications/tovik.desktop /usr/lib/systemd/system/tovik-headless.service; do
  if ! absent "$path"; then
    echo "SKIP: $path exists (an install not made by the package); leaving it alone"
    exit 77
  fi
done

cp "$deb" "$WORK/apt.deb"
chmod 644 "$WORK/apt.deb"
INSTALLED=1
quiet apt_get install -y --no-install-recommends "$WORK/apt.deb"
[ "$(dpkg-query -W -f='${Status}' tovik)" = "install ok installed" ] || fail "not installed"
[ "$(command -v tovik)" = /usr/bin/tovik ] || fail "tovik is not /usr/bin/tovik on PATH"
[ /usr/bin/tovik -ef /usr/lib/tovik/tovik.bin ] || fail "/usr/bin/tovik does not lead to the executable"
[ "$(readlink /usr/lib/tovik/tovik.INI)" = /etc/tovik/tovik.INI ] || fail "settings link"
for conffile in /etc/tovik/tovik.INI /etc/xdg/autostart/tovik.desktop; do
  dpkg-query -W -f='${Conffiles}\n' tovik | grep -q "^ $conffile " || fail "$conffile is no conffile"
done

# The service is installed, not enabled, and verifies with its manual page.
[ -f /usr/lib/systemd/system/tovik-headless.service ] || fail "no installed service"
for wants in /etc/systemd/system/*.wants/tovik-headless.service; do
  absent "$wants" || fail "installing enabled the service: $wants"
done
if command -v systemd-analyze >/dev/null; then
  man_check=--man=yes
  command -v man >/dev/null || man_check=--man=no
  quiet systemd-analyze verify $man_check /usr/lib/systemd/system/tovik-headless.service
fi

# With the shipped settings it starts, writes nothing and ends cleanly.
before=$(stat -c '%i %Y' /etc/tovik/tovik.INI)
start_headless "$WORK/system" tovik
sleep 2
stop_headless "$WORK/system"
[ ! -s "$WORK/system.err" ] || fail "unexpected output: $(cat "$WORK/system.err")"
[ "$(stat -c '%i %Y' /etc/tovik/tovik.INI)" = "$before" ] || fail "/etc/tovik/tovik.INI was rewritten"
[ -L /usr/lib/tovik/tovik.INI ] || fail "the settings link was replaced"
cmp -s "$root/etc/tovik/tovik.INI" /etc/tovik/tovik.INI || fail "/etc/tovik/tovik.INI changed"

# It reads its settings from /etc: a time it cannot read there is reported.
marker="not-a-time-$$"
printf '[Defaults]\nTime=%s\n' "$marker" >/etc/tovik/tovik.INI
start_headless "$WORK/marker" tovik
wait_for 10 grep -q "$marker" "$WORK/marker.err" ||
  fail "the time in /etc/tovik/tovik.INI was not read: $(cat "$WORK/marker.err")"
stop_headless "$WORK/marker"

# apt-get remove ends a running copy at its next tick, in order and with a word,
# before it could read the default time from the settings link that went.
start_headless "$WORK/running" tovik
sleep 1
quiet apt_get remove -y tovik
code=0
wait_for 5 sh -c "! kill -0 $TOVIK_PID 2>/dev/null" || fail "apt-get remove left a copy running"
wait "$TOVIK_PID" || code=$?
TOVIK_PID=
[ $code -eq 0 ] || fail "exit code $code after apt-get remove: $(cat "$WORK/running.err")"
[ "$(tail -n 1 "$WORK/running.err")" = "Tovik: /usr/lib/tovik/tovik.bin has been removed: the program ends." ] ||
  fail "after apt-get remove: $(cat "$WORK/running.err")"
quiet apt_get install -y --no-install-recommends "$WORK/apt.deb"

# The group recipe of docs/ADMIN.md, when the machine has no group tovik of its
# own: it lets the group write the settings; purge leaves its overrides and the
# group, and its undo commands take them away.
recipe=0
if ! getent group tovik >/dev/null && ! dpkg-statoverride --list /etc/tovik >/dev/null &&
  ! dpkg-statoverride --list /etc/tovik/tovik.INI >/dev/null; then
  recipe=1
  GROUP_MADE=1
  quiet groupadd --system tovik
  quiet dpkg-statoverride --update --add root tovik 2775 /etc/tovik
  quiet dpkg-statoverride --update --add root tovik 664 /etc/tovik/tovik.INI
  [ "$(stat -c '%U:%G %a' /etc/tovik)" = "root:tovik 2775" ] || fail "recipe: /etc/tovik"
  [ "$(stat -c '%U:%G %a' /etc/tovik/tovik.INI)" = "root:tovik 664" ] || fail "recipe: tovik.INI"
fi

# Remove keeps only the conffiles; purge takes them too, with a temporary file a
# crashed writer may have left beside the settings.
quiet apt_get remove -y tovik
[ "$(dpkg-query -W -f='${Status}' tovik)" = "deinstall ok config-files" ] || fail "status after remove"
for path in /usr/lib/tovik /usr/bin/tovik /usr/share/applications/tovik.desktop \
  /usr/lib/systemd/system/tovik-headless.service /usr/share/metainfo/com.dunmere.tovik.metainfo.xml \
  /usr/share/icons/hicolor/32x32/apps/tovik.png /usr/share/man/man1/tovik.1.gz; do
  absent "$path" || fail "$path left after remove"
done
[ -f /etc/tovik/tovik.INI ] || fail "remove took the settings"
: >/etc/tovik/.tovik.INI.Xy12Ab
# The link `systemctl enable tovik-headless.service` makes, which purge takes.
wants=/etc/systemd/system/multi-user.target.wants
wants_made=0
[ -d "$wants" ] || { mkdir -p "$wants" && wants_made=1; }
ln -s /usr/lib/systemd/system/tovik-headless.service "$wants/tovik-headless.service"
quiet apt_get purge -y tovik
absent "$wants/tovik-headless.service" || fail "purge left the service enabled"
if [ $wants_made -eq 1 ]; then rmdir "$wants" /etc/systemd/system 2>/dev/null || true; fi
INSTALLED=0
for path in /etc/tovik /etc/xdg/autostart/tovik.desktop /usr/lib/tovik; do
  absent "$path" || fail "$path left after purge"
done
status=$(dpkg-query -W -f='${Status}' tovik 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || fail "status after purge: $status"
if [ $recipe -eq 1 ]; then
  dpkg-statoverride --list /etc/tovik >/dev/null || fail "purge took the override of /etc/tovik"
  getent group tovik >/dev/null || fail "purge took the group"
  quiet dpkg-statoverride --remove /etc/tovik
  quiet dpkg-statoverride --remove /etc/tovik/tovik.INI
  quiet groupdel tovik
  GROUP_MADE=0
  ! dpkg-statoverride --list /etc/tovik/tovik.INI >/dev/null || fail "override left"
fi
echo "apt-get install, remove, purge: ok"

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# One line per concern, so that each can change on its own.
set -euo pipefail
packages=(
  # build and unit tests
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libsystemd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # code style
  clang-format
  # integration tests: logind stand-in, faked clock, zones, plots
  dbus python3-dbusmock faketime
  tzdata gnuplot-nox
  # end-to-end tests under Xvfb with an XEmbed tray
  xvfb xauth xdotool x11-utils imagemagick trayer openbox wmctrl
  # real tray hosts (StatusNotifierItem, Wayland)
  xfce4-panel xfwm4 lxqt-panel sway waybar grim qt6-wayland wtype libwayland-dev jq
  # GNOME Shell with the AppIndicator extension (gjs runs its notification
  # service), and Plasma: the desktop hosts
  gnome-shell gnome-shell-extension-appindicator gjs plasma-workspace plasma-desktop kwin-x11
  # session managers and hostile conditions
  acl attr xfce4-session
  # Windows edition: cross compiler and Wine
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 python3
  # package and its checks
  dpkg-dev file lintian appstream desktop-file-utils systemd man-db groff-base
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs the Debian 12 packages that one set of tasks needs, and nothing more:
#   run      build the program (tests and benchmarks off) and run it
#   package  also make the Debian package (cpack)
#   test     everything scripts/test.sh uses (the default)
# One line per concern, so that each can change on its own. Missing packages are
# installed in one apt-get transaction, waiting for the lock when another apt or
# dpkg runs.
set -euo pipefail
wanted=${1:-test}

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libsystemd-dev
  # a native Wayland client on Wayland desktops; the system bus for the restart
  qt6-wayland dbus
)
package=(
  # cpack's computed Depends (dpkg-shlibdeps, file) and the theme icons
  dpkg-dev file imagemagick
)
test=(
  # unit tests and benchmarks, sanitizers and fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # code style
  clang-format
  # integration tests: logind stand-in, faked clock, zones, plots
  python3-dbusmock faketime
  # the regional settings whose time separator is not ":" (localedef)
  locales
  tzdata gnuplot-nox
  # end-to-end tests under Xvfb with an XEmbed tray
  xvfb xauth xdotool x11-utils trayer openbox wmctrl
  # an XEmbed panel
  tint2
  # real tray hosts (StatusNotifierItem, Wayland)
  xfce4-panel xfwm4 lxqt-panel sway waybar grim wtype libwayland-dev jq
  # GNOME Shell with the AppIndicator extension (gjs runs its notification
  # service), and Plasma: the desktop hosts
  gnome-shell gnome-shell-extension-appindicator gjs plasma-workspace plasma-desktop kwin-x11
  # session managers and hostile conditions
  acl attr xfce4-session
  # Windows edition: cross compilers and Wine, 64-bit and 32-bit
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine wine64 wine32:i386 python3
  # package checks
  lintian appstream desktop-file-utils systemd man-db groff-base
  # a real machine under qemu: image, boot, and the test's own login
  qemu-system-x86 qemu-utils debootstrap e2fsprogs openssh-client
  # the configuration-management role
  ansible-core
)

case $wanted in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  test) packages=("${run[@]}" "${package[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 [run|package|test]" >&2
    exit 2
    ;;
esac

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
apt_get() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}
# The timeout covers dpkg's lock only: apt-get update gives up at once on the
# package lists' lock, so it is tried again while that is what failed.
update_lists() {
  local log end=$((SECONDS + 600))
  log=$(mktemp)
  until apt_get update 2>"$log"; do
    cat "$log" >&2
    if ! grep -q 'Could not get lock' "$log" || [ $SECONDS -ge $end ]; then
      rm -f "$log"
      return 1
    fi
    echo "deps.sh: the package lists are locked; trying again in 5 s" >&2
    sleep 5
  done
  cat "$log" >&2
  rm -f "$log"
}

# An i386 package (the 32-bit Wine) needs the architecture known to dpkg, and
# the package lists read again, before apt can find it.
refresh=0
for p in "${packages[@]}"; do
  if [[ $p == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    refresh=1
    break
  fi
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $refresh -eq 1 ]; then
  update_lists
fi
# One transaction: wine32:i386 upgrades some amd64 packages (libc6 among them)
# to keep both architectures at the same version, which apt can only plan with
# everything else in view.
if [ ${#missing[@]} -gt 0 ]; then
  apt_get install -y --no-install-recommends "${missing[@]}"
fi

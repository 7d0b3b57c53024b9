#!/usr/bin/env bash
# The machine image the vm tests boot: Debian 12 made with debootstrap, the
# package built from this build tree installed, root reachable over ssh by a key
# made here. Everything lands in the image folder ($2) of the build tree:
#
#   root/            the guest's file system, kept between runs
#   base.img         raw ext4 of root/, the base every machine's overlay reads
#   vmlinuz, initrd.img, id_ed25519(.pub), tovik.deb
#
# The system (root/) is made again only when this script or guest/ changes; the
# image only when the package's contents do (cpack's archives differ in their
# time stamps alone, so the stamp is a hash of what the package holds).
#
# Arguments: build tree, image folder. The Debian mirror is the first one this
# machine's apt sources name. Exit code 77 (skipped) when not root or a tool is
# missing.
set -euo pipefail

BUILD=$1
IMAGE_DIR=$2
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$IMAGE_DIR/root
SUITE=bookworm
# What the cases need besides the package: the kernel, the real logind and
# polkit, ssh, an X server with a tray and the tools to look at it, and python3
# with python3-apt for configuration tools that drive the machines over ssh
# (Ansible's apt module; the guests reach no mirror). qt6-qpa-plugins is
# only recommended by Qt, and recommends are not installed here.
GUEST_PACKAGES=(linux-image-amd64 initramfs-tools polkitd pkexec libpam-systemd dbus-user-session
  openssh-server procps xvfb xauth x11-utils xdotool trayer qt6-qpa-plugins fonts-dejavu-core
  python3 python3-apt)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "building the image needs root (debootstrap, chroot)"
for tool in debootstrap mkfs.ext4 qemu-img qemu-system-x86_64 ssh ssh-keygen cpack dpkg-deb; do
  command -v "$tool" >/dev/null || skip "no $tool"
done

mkdir -p "$IMAGE_DIR"
exec 9>"$IMAGE_DIR/.lock"
flock -w 1200 9 || fail "another build of the image holds $IMAGE_DIR/.lock"

WORK=$(mktemp -d)
MOUNTS=()
# cpack writes the build tree's install manifest; a developer's own is put back.
MANIFEST=$BUILD/install_manifest.txt
if [ -f "$MANIFEST" ]; then cp -p "$MANIFEST" "$WORK/manifest"; fi
cleanup() {
  local i
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do umount -l "${MOUNTS[i]}" 2>/dev/null || true; done
  if [ -f "$WORK/manifest" ]; then cp -p "$WORK/manifest" "$MANIFEST"; else rm -f "$MANIFEST"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Runs the command, showing its output only when it fails.
quiet() {
  "$@" >"$WORK/quiet.log" 2>&1 || {
    tail -n 40 "$WORK/quiet.log" >&2
    fail "$*"
  }
}

mirror() {
  local uri=
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' \
      /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || fail "no Debian mirror in this machine's apt sources"
  echo "$uri"
}

in_root() {
  DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 chroot "$ROOT" "$@"
}

mount_root() {
  local fs
  for fs in proc sys dev dev/pts; do
    mkdir -p "$ROOT/$fs"
    case $fs in
      proc) mount -t proc proc "$ROOT/proc" ;;
      sys) mount -t sysfs sys "$ROOT/sys" ;;
      dev) mount --bind /dev "$ROOT/dev" ;;
      dev/pts) mount -t devpts devpts "$ROOT/dev/pts" ;;
    esac
    MOUNTS+=("$ROOT/$fs")
  done
}

unmount_root() {
  local i
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do umount "${MOUNTS[i]}"; done
  MOUNTS=()
}

# --- The package ------------------------------------------------------------
quiet cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package"
deb=$(ls "$WORK"/package/tovik_*.deb)
# The stamp: control data and every entry's path, mode, link target and bytes.
mkdir "$WORK/contents"
dpkg-deb -R "$deb" "$WORK/contents"
deb_hash=$(cd "$WORK/contents" && find . -printf '%p %m %l\n' | LC_ALL=C sort &&
  find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
deb_hash=$(sha256sum <<<"$deb_hash" | cut -d' ' -f1)

# --- The system -------------------------------------------------------------
system_hash=$(cat "$0" "$HERE"/guest/* | sha256sum | cut -d' ' -f1)
if [ "$(cat "$IMAGE_DIR/system.stamp" 2>/dev/null)" != "$system_hash" ] || [ ! -d "$ROOT/usr" ]; then
  echo "making the system (debootstrap, about a minute)"
  rm -f "$IMAGE_DIR/system.stamp" "$IMAGE_DIR/image.stamp"
  rm -rf "$ROOT"
  started=$SECONDS
  quiet debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus "$SUITE" "$ROOT" "$(mirror)"
  mount_root
  # Nothing starts inside the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
  chmod 755 "$ROOT/usr/sbin/policy-rc.d"
  quiet in_root apt-get install -y --no-install-recommends "${GUEST_PACKAGES[@]}"
  # A small initramfs with what the machines have, quicker to load and unpack
  # under emulation than one for every machine.
  printf 'virtio_pci\nvirtio_blk\next4\n' >>"$ROOT/etc/initramfs-tools/modules"
  echo MODULES=list >"$ROOT/etc/initramfs-tools/conf.d/vm-tests.conf"
  quiet in_root update-initramfs -u -k all
  rm "$ROOT/usr/sbin/policy-rc.d"
  unmount_root
  # Nothing to check on an image made a moment ago.
  in_root systemctl mask e2scrub_reap.service >/dev/null 2>&1

  echo tovik-vm >"$ROOT/etc/hostname"
  printf '127.0.0.1 localhost\n127.0.1.1 tovik-vm\n' >"$ROOT/etc/hosts"
  echo '/dev/vda / ext4 rw,errors=remount-ro 0 1' >"$ROOT/etc/fstab"
  # A persistent journal: the cases read the boot before a restart.
  mkdir -p "$ROOT/var/log/journal"
  cp "$HERE/guest/network.network" "$ROOT/etc/systemd/network/10-vm.network"
  in_root systemctl enable systemd-networkd.service >/dev/null 2>&1
  cp "$HERE/guest/ssh.conf" "$ROOT/etc/ssh/sshd_config.d/vm-tests.conf"
  cp "$HERE/guest/vm-boot-marker.service" "$ROOT/etc/systemd/system/"
  ln -sf ../vm-boot-marker.service "$ROOT/etc/systemd/system/multi-user.target.wants/vm-boot-marker.service"
  install -m 755 "$HERE/guest/vm-desktop" "$ROOT/usr/local/bin/vm-desktop"
  # Two desktop users, each logged in on a text console of its own at boot.
  for user_tty in alice:tty1 bob:tty2; do
    user=${user_tty%:*}
    tty=${user_tty#*:}
    in_root useradd -m -s /bin/bash "$user"
    printf '\n# The vm tests start a desktop in this session when asked.\n%s\n' \
      '[ "$(tty)" = /dev/'"$tty"' ] && exec /usr/local/bin/vm-desktop' >>"$ROOT/home/$user/.profile"
    mkdir -p "$ROOT/etc/systemd/system/getty@$tty.service.d"
    sed "s/@USER@/$user/" "$HERE/guest/autologin.conf" >"$ROOT/etc/systemd/system/getty@$tty.service.d/autologin.conf"
    ln -sf /lib/systemd/system/getty@.service "$ROOT/etc/systemd/system/getty.target.wants/getty@$tty.service"
  done
  rm -f "$IMAGE_DIR"/id_ed25519*
  ssh-keygen -q -t ed25519 -N '' -C vm-tests -f "$IMAGE_DIR/id_ed25519"
  install -d -m 700 "$ROOT/root/.ssh"
  install -m 600 "$IMAGE_DIR/id_ed25519.pub" "$ROOT/root/.ssh/authorized_keys"
  echo "$system_hash" >"$IMAGE_DIR/system.stamp"
  echo "system made in $((SECONDS - started)) s"
fi

# --- The image --------------------------------------------------------------
image_hash="$system_hash $deb_hash"
if [ "$(cat "$IMAGE_DIR/image.stamp" 2>/dev/null)" != "$image_hash" ] || [ ! -f "$IMAGE_DIR/base.img" ]; then
  echo "making the image"
  started=$SECONDS
  rm -f "$IMAGE_DIR/image.stamp"
  cp "$deb" "$ROOT/tmp/tovik.deb"
  mount_root
  printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
  chmod 755 "$ROOT/usr/sbin/policy-rc.d"
  quiet in_root apt-get install -y --no-install-recommends --reinstall /tmp/tovik.deb
  rm "$ROOT/usr/sbin/policy-rc.d" "$ROOT/tmp/tovik.deb"
  in_root apt-get clean
  unmount_root
  cp "$deb" "$IMAGE_DIR/tovik.deb"
  # The guest boots the newest kernel of the system.
  cp "$(ls "$ROOT"/boot/vmlinuz-* | sort -V | tail -1)" "$IMAGE_DIR/vmlinuz"
  cp "$(ls "$ROOT"/boot/initrd.img-* | sort -V | tail -1)" "$IMAGE_DIR/initrd.img"
  rm -f "$IMAGE_DIR/base.img"
  quiet mkfs.ext4 -q -F -L root -d "$ROOT" "$IMAGE_DIR/base.img.part" 3G
  mv "$IMAGE_DIR/base.img.part" "$IMAGE_DIR/base.img"
  echo "$image_hash" >"$IMAGE_DIR/image.stamp"
  echo "image made in $((SECONDS - started)) s"
else
  echo "image up to date"
fi

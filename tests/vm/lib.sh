# Real machines for the tests: Debian 12 guests booted under qemu (software
# emulation) from the image that image.sh makes, each on a qcow2 overlay of its
# own over the one shared base, driven over ssh as root by the image's key.
# Source it from a bash script (set -euo pipefail is set here).
#
# Machines
#   vm_init IMAGE_DIR          checks the image, makes the work folder $VM_WORK; at
#                              exit every machine is stopped and the folder removed
#   vm_boot NAME [QEMU_ARG...] starts machine NAME (ssh forwarded from a free port
#                              of 127.0.0.1, no other network); returns at once
#   vm_wait_up NAME [SECONDS]  waits until ssh answers; fails with the console log
#                              when qemu ends or ssh does not come up in time
#   vm_ssh NAME COMMAND        runs a shell command line in the guest as root,
#                              standard input from /dev/null; vm_ssh_in reads it
#                              from the caller (to write a file: vm_ssh_in m 'cat >f')
#   vm_copy NAME FILE DEST     copies a file into the guest
#   vm_port NAME, VM_KEY       the forwarded port and the private key, for a
#                              client of its own (an inventory, say)
#   vm_boots NAME              how many times the machine has booted so far: the
#                              boot marker lines on its serial console
#   vm_wait_boots NAME N SECONDS  waits for the Nth boot, then for ssh
#   vm_console NAME            the path of the console log
#   vm_stop NAME               ends the machine
#   vm_wait_for SECONDS MESSAGE COMMAND...  waits for a command to succeed
#   vm_journal NAME ARGS       the guest's journal messages for journalctl ARGS
#   pass MESSAGE, fail MESSAGE  a check that held (counted in $PASSED); the end
#                              of the script, with the tail of every console
#                              and the state of every guest that answers
#   VM_CPUS, VM_MEMORY (MB), VM_KERNEL_ARGS, VM_SSH_TIMEOUT (s) change the defaults
# Guest clock (the guest runs on UTC; its clock starts from the host's at boot)
#   vm_now NAME                the guest's clock, seconds since the epoch (%s.%N)
#   vm_wait_clock NAME EPOCH [SLACK]  sleeps until the guest's clock passes
#                              EPOCH + SLACK seconds
# The guest (image.sh): alice logged in on tty1 and bob on tty2 at every boot,
# each session waiting for ~/desktop.go to start Xvfb (display :1 for alice, :2
# for bob), trayer and Tovik, and running ~/session.run when one is written
# (guest/vm-desktop); a persistent journal; no network but the forwarded ssh.
# Tovik in the guest
#   tovik_time_ahead NAME SECONDS  a whole second that far ahead of the guest's
#                              clock (waits first when it would cross midnight)
#   tovik_store_time NAME EPOCH    writes that time of day to /etc/tovik/tovik.INI
#                              (as the guest's clock reads it) and prints the text
#   tovik_restart_delay NAME EPOCH seconds from EPOCH to logind's "System is
#                              rebooting." in the previous boot's journal
set -euo pipefail

VM_QEMU=${VM_QEMU:-qemu-system-x86_64}
VM_MEMORY=${VM_MEMORY:-1024}
# One processor each: with several machines on two cores a second one only
# adds contention (three machines reached ssh in 55-60 s with two, 30-45 s with one).
VM_CPUS=${VM_CPUS:-1}
VM_NAMES=()
VM_WORK=

vm_cleanup() {
  local name pid tries
  for name in "${VM_NAMES[@]:-}"; do
    [ -n "$name" ] && [ -f "$VM_WORK/$name/pid" ] || continue
    pid=$(cat "$VM_WORK/$name/pid")
    kill "$pid" 2>/dev/null || continue
    for tries in $(seq 50) kill; do
      kill -0 "$pid" 2>/dev/null || break
      [ "$tries" != kill ] || kill -KILL "$pid" 2>/dev/null || true
      sleep 0.1
    done
  done
  [ -n "$VM_WORK" ] && rm -rf "$VM_WORK"
  return 0
}

fail() {
  local name
  echo "FAIL: $*" >&2
  for name in "${VM_NAMES[@]:-}"; do
    [ -n "$name" ] && [ -f "$VM_WORK/$name/console.log" ] || continue
    echo "--- console of $name (last 60 lines):" >&2
    tail -n 60 "$VM_WORK/$name/console.log" | tr -d '\r' >&2
    if [ -s "$VM_WORK/$name/qemu.log" ]; then
      echo "--- qemu of $name:" >&2
      cat "$VM_WORK/$name/qemu.log" >&2
    fi
    vm_state "$name" >&2
  done
  exit 1
}

# What a failed case needs to know of a guest that still answers: its clock
# beside the host's, the stored time, the program's processes, what holds off
# a restart, and the journal's warnings of this boot.
vm_state() {
  [ -f "$VM_WORK/$1/port" ] && vm_running "$1" || return 0
  echo "--- state of $1 (host clock $(date -u '+%F %T')):"
  VM_SSH_TIMEOUT=30 vm_ssh "$1" 'date -u "+guest clock %F %T"; cat /proc/uptime
    grep -h "^Time=" /etc/tovik/tovik.INI 2>/dev/null
    ps -o pid,etime,args -C tovik.bin 2>/dev/null
    systemd-inhibit --list --no-pager 2>/dev/null
    systemctl list-jobs --no-pager 2>/dev/null
    journalctl -b --no-pager -q -p warning -n 30 -o short-precise' 2>&1 ||
    echo "(no answer over ssh)"
}

PASSED=0
pass() {
  PASSED=$((PASSED + 1))
  echo "ok: $*"
}

vm_init() {
  local file
  for file in "$VM_QEMU" qemu-img ssh scp python3; do
    command -v "$file" >/dev/null || {
      echo "SKIP: no $file"
      exit 77
    }
  done
  # image.sh skips when not root; without an image there is nothing to boot.
  if [ ! -f "$1/base.img" ] && [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: no image in $1 (made as root)"
    exit 77
  fi
  VM_IMAGE_DIR=$(cd "$1" 2>/dev/null && pwd) || fail "no image folder $1: image.sh makes it"
  for file in base.img vmlinuz initrd.img id_ed25519; do
    [ -f "$VM_IMAGE_DIR/$file" ] || fail "no $VM_IMAGE_DIR/$file: the image is made by image.sh"
  done
  VM_KEY=$VM_IMAGE_DIR/id_ed25519
  VM_WORK=$(mktemp -d)
  trap vm_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

# A port of 127.0.0.1 that nothing listens on now. Another process may take it
# before qemu binds it: vm_boot then tries again with another one.
vm_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

vm_boot() {
  local name=$1 dir=$VM_WORK/$1 attempt port
  shift
  mkdir -p "$dir"
  qemu-img create -q -f qcow2 -b "$VM_IMAGE_DIR/base.img" -F raw "$dir/disk.qcow2" ||
    fail "no overlay for $name"
  VM_NAMES+=("$name")
  for attempt in 1 2 3; do
    port=$(vm_free_port)
    # restrict=on: the guest reaches nothing but the forwarded port.
    if "$VM_QEMU" -accel tcg,thread=multi -m "$VM_MEMORY" -smp "$VM_CPUS" -nodefaults -vga none \
      -kernel "$VM_IMAGE_DIR/vmlinuz" -initrd "$VM_IMAGE_DIR/initrd.img" \
      -append "root=/dev/vda rw console=ttyS0 ${VM_KERNEL_ARGS:-}" \
      -drive "file=$dir/disk.qcow2,if=virtio,format=qcow2" \
      -nic "user,model=virtio-net-pci,restrict=on,hostfwd=tcp:127.0.0.1:$port-:22" \
      -display none -serial "file:$dir/console.log" -monitor none \
      -pidfile "$dir/pid" -daemonize "$@" >"$dir/qemu.log" 2>&1; then
      echo "$port" >"$dir/port"
      return 0
    fi
    grep -qi 'hostfwd\|address already in use' "$dir/qemu.log" || break
  done
  fail "qemu did not start $name"
}

vm_port() {
  cat "$VM_WORK/$1/port"
}

vm_console() {
  echo "$VM_WORK/$1/console.log"
}

vm_running() {
  local pid
  pid=$(cat "$VM_WORK/$1/pid" 2>/dev/null) && kill -0 "$pid" 2>/dev/null || return 1
  # A guest that panicked never comes back: no need to wait for it.
  ! grep -q 'Kernel panic' "$VM_WORK/$1/console.log" 2>/dev/null
}

# Every command has a deadline: a guest that stops answering fails the case
# instead of hanging it.
vm_ssh_in() {
  local name=$1
  shift
  timeout -k 5 "${VM_SSH_TIMEOUT:-120}" ssh -q -i "$VM_KEY" -o IdentitiesOnly=yes -o BatchMode=yes \
    -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
    -o ConnectTimeout=10 -o ServerAliveInterval=5 -o ServerAliveCountMax=3 \
    -p "$(vm_port "$name")" root@127.0.0.1 "$@"
}

vm_ssh() {
  vm_ssh_in "$@" </dev/null
}

vm_copy() {
  timeout -k 5 120 scp -q -i "$VM_KEY" -o IdentitiesOnly=yes -o BatchMode=yes \
    -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR \
    -o ConnectTimeout=10 -P "$(vm_port "$1")" "$2" "root@127.0.0.1:$3"
}

vm_wait_up() {
  local name=$1 end=$((SECONDS + ${2:-300}))
  until VM_SSH_TIMEOUT=20 vm_ssh "$name" true 2>/dev/null; do
    vm_running "$name" || fail "$name is down (qemu ended or the kernel panicked)"
    [ $SECONDS -lt $end ] || fail "no ssh on $name after ${2:-300} s"
    sleep 1
  done
}

vm_boots() {
  local count
  count=$(grep -c '^vm-boot-marker ' "$VM_WORK/$1/console.log" 2>/dev/null) || true
  echo "${count:-0}"
}

vm_wait_boots() {
  local name=$1 boots=$2 end=$((SECONDS + $3))
  until [ "$(vm_boots "$name")" -ge "$boots" ]; do
    vm_running "$name" || fail "$name is down (qemu ended or the kernel panicked)"
    [ $SECONDS -lt $end ] || fail "$name: boot $boots did not come in $3 s"
    sleep 1
  done
  vm_wait_up "$name" 120
}

vm_stop() {
  local pid
  pid=$(cat "$VM_WORK/$1/pid" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || true
}

vm_now() {
  vm_ssh "$1" 'date +%s.%N'
}

vm_wait_clock() {
  local name=$1 target=$2 slack=${3:-0} now wait
  now=$(vm_now "$name")
  wait=$(awk -v t="$target" -v n="$now" -v s="$slack" 'BEGIN { w = t + s - n; print (w > 0 ? w : 0) }')
  sleep "$wait"
}

tovik_time_ahead() {
  local name=$1 ahead=$2 now left
  now=$(vm_now "$name")
  now=${now%.*}
  # A time past midnight would be read as today's, long gone.
  left=$((86400 - now % 86400))
  if [ $left -lt $((ahead + 90)) ]; then
    sleep $((left + 2))
    now=$((now + left + 2))
  fi
  echo $((now + 1 + ahead))
}

# Written beside and renamed over, as the program writes it, so that no check
# reads half a file.
tovik_store_time() {
  vm_ssh "$1" "text=\$(LC_ALL=C date -d @$2 '+%-I:%M:%S %p') &&
    printf '[Defaults]\\nTime=%s\\n' \"\$text\" >/etc/tovik/.tovik.INI.vmtest &&
    mv /etc/tovik/.tovik.INI.vmtest /etc/tovik/tovik.INI && echo \"\$text\""
}

tovik_restart_delay() {
  local at
  at=$(vm_ssh "$1" "journalctl -b -1 -u systemd-logind -o short-unix --no-pager |
    awk '/System is rebooting/ { print \$1; exit }'")
  [ -n "$at" ] || fail "$1: no \"System is rebooting.\" in the previous boot's journal"
  awk -v a="$at" -v t="$2" 'BEGIN { printf "%.2f\n", a - t }'
}

# The journal's messages (-o cat) for the journalctl arguments given.
vm_journal() {
  local name=$1
  shift
  vm_ssh "$name" "journalctl --no-pager -q -o cat $*"
}

# Waits until the command (a function of the caller's, say) succeeds; fails
# after $1 seconds with message $2.
vm_wait_for() {
  local end=$((SECONDS + $1)) message=$2
  shift 2
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$message"
    sleep 1
  done
}

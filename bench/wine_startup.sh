#!/usr/bin/env bash
# Exec to docked under Wine: tovik.exe beside the minimal Win32 tray program
# (bench/win32_floor), each started RUNS times on the build's shared prefix,
# wineserver and Xvfb with trayer as the tray. Prints the median and the range
# in milliseconds. Usage: bench/wine_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-windows}
runs=${2:-15}
state="$build/wine"
eval "$(bash windows/wine-run.sh "$state" --env)"
work=$(mktemp -d)
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 40 \
  --SetDockType true --transparent false >/dev/null 2>&1 &
tray=$!
trap 'kill $tray 2>/dev/null; rm -rf "$work"' EXIT
sleep 1

docked() {
  local p
  for p in $(xdotool search --class trayer 2>/dev/null); do
    xwininfo -tree -id "$p" 2>/dev/null | grep -q '"explorer.exe"' && return 0
  done
  return 1
}

measure() {
  local exe=$1 i start pid times=()
  cp "$exe" "$work/"
  # The first start of a session also starts Wine's explorer.exe, which holds
  # the tray icons; that run is not counted.
  for ((i = -1; i < runs; i++)); do
    start=$(date +%s%N)
    (cd "$work" && exec wine "$(basename "$exe")" </dev/null >/dev/null 2>&1) &
    pid=$!
    until docked; do sleep 0.005; done
    [ "$i" -ge 0 ] && times+=($((($(date +%s%N) - start) / 1000000)))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    while docked; do sleep 0.05; done
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v name="$(basename "$exe")" \
    '{a[NR]=$1} END {printf "%-14s median %d ms, range %d-%d ms, %d runs\n", name, a[int((NR+1)/2)], a[1], a[NR], NR}'
}

measure "$build/bench/win32_floor/tray_floor.exe"
measure "$build/app/tovik.exe"

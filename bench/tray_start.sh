#!/usr/bin/env bash
# Exec to icon visible on a real StatusNotifierItem host, tovik.bin beside the
# floor (bench/floor, Qt's own tray icon), on the same host in the same session:
#
#   bash bench/tray_start.sh HOST [RUNS] [BUILD_DIR]    HOST: xfce, lxqt or waybar
#
# "Visible" is the moment the host asks the item for its properties (the
# picture among them) to draw it: the first Properties call on
# /StatusNotifierItem after the exec, seen by dbus-monitor on the session bus.
# The two programs take turns, RUNS times each (default 10); prints the medians
# and the ratio. waybar runs under sway as a throwaway user (as the host tests).
set -euo pipefail
if [ -z "${TOVIK_HARNESS_BUS:-}" ]; then
  host=$1 runs=${2:-10}
  root=$(cd "$(dirname "$0")/.." && pwd)
  build=$(realpath -m "${3:-$root/build}")
  export TOVIK_BENCH_HOST=$host TOVIK_BENCH_RUNS=$runs
  # The scene needs a script under tests/ (as_user.sh copies that tree).
  exec bash "$root/tests/e2e/lib/bench_scene.sh" "$build/app/tovik.bin" \
    "$build/bench/floor/tovik_floor" "$build/tests/wl_pointer"
fi

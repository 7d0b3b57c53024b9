#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from its seed corpus and fails on the
# first crash, leak or broken property.
#   bash fuzz/run.sh [BUILD_DIR [SECONDS [TARGET...]]]
# BUILD_DIR (default build-fuzz) is a build configured with -DTOVIK_FUZZ=ON and
# clang++; SECONDS (default 20) is the time per target. What a run finds new is
# kept under BUILD_DIR/fuzz-work/<target>/ (the seeds in the tree stay as they
# are), so a later run goes on from there; a crashing input is written to
# BUILD_DIR/fuzz-work/<target>-crash-* and shown as a hex dump.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reboot_time_fuzz ini_fuzz layout_fuzz dbus_objects_fuzz)

status=0
for target in "${targets[@]}"; do
  binary=$build/fuzz/$target
  [ -x "$binary" ] || { echo "fuzz: $binary is missing (build with -DTOVIK_FUZZ=ON)" >&2; exit 1; }
  work=$build/fuzz-work/$target
  mkdir -p "$work"
  rm -f "$build/fuzz-work/$target"-*  # inputs of an earlier failure
  log=$build/fuzz-work/$target.log
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
    -artifact_prefix="$build/fuzz-work/$target-" -dict="fuzz/$target.dict")
  # Files past the reader's first 4 KiB read, so lines that span reads are tried.
  [ "$target" != ini_fuzz ] || options+=(-max_len=12000)
  # The icon's D-Bus objects live on a private session bus of their own.
  launcher=()
  [ "$target" != dbus_objects_fuzz ] || launcher=(dbus-run-session --)
  set +e
  "${launcher[@]}" "$binary" "${options[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1
  code=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ $code -eq 0 ]; then
    echo "fuzz: $target: ${runs:-?} executions in ${seconds} s, no crash"
  else
    status=1
    echo "fuzz: $target FAILED (exit $code) after ${runs:-?} executions; log $log" >&2
    grep -E -A30 'PROPERTY FAILED|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
      "$log" | head -60 >&2 || tail -40 "$log" >&2
    for crash in "$build/fuzz-work/$target"-*; do
      [ -f "$crash" ] || continue
      echo "fuzz: input $crash (rerun: $binary $crash):" >&2
      od -A d -t x1z -v "$crash" | head -40 >&2
    done
  fi
done
exit $status

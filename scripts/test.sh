#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds, and runs every test:
# unit, integration and end-to-end, then the whole suite again under the
# sanitizers, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
bash scripts/check_format.sh

# The real desktops (label hosts: XFCE, LXQt, waybar; label desktops: GNOME,
# Plasma) run after the rest, a few at a time: each starts a whole panel or
# shell, and under full parallel load a panel now and then fails to map at all
# (lxqt-panel about one start in nine), so each gets one more try.
run_suite() {
  ctest --test-dir "$1" --output-on-failure -j "$jobs" -LE 'hosts|desktops|vm'
  ctest --test-dir "$1" --output-on-failure -j $((jobs < 4 ? jobs : 4)) -L 'hosts|desktops' \
    --repeat until-pass:2
}

# A packager's first build: tests off, on a fresh tree, benchmarks as by default.
rm -rf build-notests
BUILD_DIR=build-notests bash scripts/build.sh -DTOVIK_TESTS=OFF

# run.sh builds the same tree with tests and benchmarks off: turn them on again.
BUILD_DIR=build bash scripts/build.sh -DTOVIK_TESTS=ON -DTOVIK_BENCH=ON
run_suite build

# --- The Windows edition -----------------------------------------------------
# Cross-compiled with mingw-w64 for both widths and tested under Wine: the
# portable unit tests, the differential test of the Win32 functions, the
# end-to-end runs of tovik.exe and the zip. Both suites share one prefix
# (build-windows/wine), one wineserver and one Xvfb: the 64-bit run leaves
# them running (its wine.stop left out), the 32-bit run ends them.
BUILD_DIR=build-windows bash scripts/build-windows.sh
ARCH=i686 BUILD_DIR=build-windows-i686 bash scripts/build-windows.sh \
  -DTOVIK_WINE_STATE="$PWD/build-windows/wine"
ctest --test-dir build-windows --output-on-failure -j "$jobs" -E '^wine\.stop$' -FC wine
ctest --test-dir build-windows-i686 --output-on-failure -j "$jobs"
cpack --config build-windows/CPackConfig.cmake -B build-windows/package
cpack --config build-windows-i686/CPackConfig.cmake -B build-windows-i686/package
# -----------------------------------------------------------------------------

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks checked at every exit (what Qt keeps until exit is in the suppressions).
# The tests that fake the clock preload faketime ahead of the ASan runtime; it
# wraps only clock functions, so ASan's check of the library order is off. The
# program also gets a library that keeps every module loaded to the end, so
# that the leak check can see what a library unloaded at exit still held.
BUILD_DIR=build-asan bash scripts/build.sh -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF
TOVIK_KEEP_MODULES="$PWD/build-asan/tests/libtovik_keep_modules.so" \
  ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite build-asan

# The fuzz targets (clang's libFuzzer), about 20 s each from the seeds in fuzz/corpus.
BUILD_DIR=build-fuzz bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVIK_FUZZ=ON -DTOVIK_QT=OFF -DTOVIK_TESTS=OFF -DTOVIK_BENCH=OFF
bash fuzz/run.sh build-fuzz 20

# Real machines: the package installed on Debian 12 under qemu, really restarted
# and really refused (tests/vm). One image, three cases side by side.
ctest --test-dir build --output-on-failure -j 3 -L vm

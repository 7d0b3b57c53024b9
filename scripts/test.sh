#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds, and runs every test:
# unit, integration and end-to-end, then the whole suite again under the
# sanitizers, then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
bash scripts/check_format.sh

BUILD_DIR=build bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks checked at every exit (what Qt keeps until exit is in the suppressions).
# The tests that fake the clock preload faketime ahead of the ASan runtime; it
# wraps only clock functions, so ASan's check of the library order is off.
BUILD_DIR=build-asan bash scripts/build.sh -DTOVIK_SANITIZE=ON -DTOVIK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-suppressions.txt" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The fuzz targets (clang's libFuzzer), about 20 s each from the seeds in fuzz/corpus.
BUILD_DIR=build-fuzz bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVIK_FUZZ=ON -DTOVIK_QT=OFF -DTOVIK_TESTS=OFF -DTOVIK_BENCH=OFF
bash fuzz/run.sh build-fuzz 20

#!/usr/bin/env bash
# Cross-compiles the Windows edition with mingw-w64 into ${BUILD_DIR:-build-windows}
# (build-windows/app/tovik.exe). ARCH=i686 gives the 32-bit program, x86_64 (the
# default) the 64-bit one. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${ARCH:-x86_64}
build=${BUILD_DIR:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/toolchain-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "$(nproc)"

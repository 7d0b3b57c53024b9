#!/usr/bin/env bash
# Installs what building and running need (not the tests' packages), builds the
# program without its tests and benchmarks, and runs it from build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
bash scripts/build.sh -DTOVIK_TESTS=OFF -DTOVIK_BENCH=OFF
exec ./build/app/tovik.bin

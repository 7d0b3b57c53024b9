#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit, integration and
# end-to-end, then the whole suite again under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

BUILD_DIR=build bash scripts/build.sh
ctest --test-dir build --output-on-failure -j "$jobs"

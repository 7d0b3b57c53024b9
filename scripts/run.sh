#!/usr/bin/env bash
# Installs what is needed, builds, and runs Tovik from build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec ./build/app/tovik.bin

#!/usr/bin/env bash
# Makes the README's pictures (docs/images/) from the end-to-end scripts that
# show the tip, the menu and the framed window:
#   bash tests/e2e/lib/screenshots.sh build/app/tovik.bin
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "$1")
TOVIK_SCREENSHOTS=$(realpath "$here/../../../docs/images")
export TOVIK_SCREENSHOTS
for script in hidden_start menu_exit close_box; do
  bash "$here/../$script.sh" "$binary"
done

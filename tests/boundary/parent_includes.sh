# The layers above the platform name their headers without "..": a path that
# climbs out of an include folder reaches whatever sits beside it, the
# platform's private folders among them, past the boundary the build draws.
#
#   bash parent_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"
if hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?\.\.(/|[">])' \
  app components framework); then
  echo "FAIL: an include climbs out of its folder:"
  echo "$hits"
  exit 1
fi
echo "ok: no include in app/, components/ or framework/ climbs out with .."

#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it under the
# repository's .clang-format. The tracked files, or without git every source
# outside the build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! files=$(git ls-files '*.cpp' '*.h' 2>/dev/null); then
  files=$(find . -path './build*' -prune -o -path ./.git -prune -o \( -name '*.cpp' -o -name '*.h' \) \
    -type f -print)
fi
tr '\n' '\0' <<<"$files" | xargs -0 clang-format --dry-run --Werror
echo "clang-format: $(wc -l <<<"$files") files as formatted"

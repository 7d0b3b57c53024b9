# The layers above the platform see only its public headers. Each probe is a
# source file compiled with one layer's include paths: "target:" must compile
# (it includes <windows.h> and win/winuser.h), "target:header" must fail
# because the header is not found.
#
#   bash check.sh BUILD_DIR target:[header] ...
set -euo pipefail
build=$1
shift
passed=0
for probe in "$@"; do
  target=${probe%%:*}
  header=${probe#*:}
  status=0
  output=$(cmake --build "$build" --target "$target" 2>&1) || status=$?
  if [ -z "$header" ]; then
    [ "$status" -eq 0 ] || { echo "FAIL: $target does not compile:"; echo "$output"; exit 1; }
    echo "ok: $target compiles with the public headers"
  else
    [ "$status" -ne 0 ] || { echo "FAIL: $target compiled: $header is visible past the boundary"; exit 1; }
    grep -F "$header" <<<"$output" | grep -qiE "no such file|not found" ||
      { echo "FAIL: $target failed for another reason than a missing $header:"; echo "$output"; exit 1; }
    echo "ok: $target cannot include $header"
  fi
  passed=$((passed + 1))
done
echo "$passed passed, 0 failed"

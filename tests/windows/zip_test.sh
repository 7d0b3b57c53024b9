#!/usr/bin/env bash
# The Windows zip as its user unpacks it: one folder with tovik.exe (a GUI
# program of the build's width) and README.txt, text for Windows: CRLF line
# ends only, plain ASCII, and what a Windows user must be told (what it does,
# that it really restarts, where to unzip it, Program Files, the Startup
# folder, setting the time, removing it). No Linux README, no image links.
# Usage: zip_test.sh BUILD_DIR TOVIK.EXE
set -euo pipefail
build=$1 exe=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
PASSED=0
pass() {
  PASSED=$((PASSED + 1))
  echo "ok: $*"
}

cpack --config "$build/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$WORK/cpack.log")"
zips=("$WORK"/out/tovik-*-windows-*.zip)
[ "${#zips[@]}" -eq 1 ] && [ -f "${zips[0]}" ] || fail "zips: ${zips[*]}"
zip=${zips[0]}
top=$(basename "$zip" .zip)
listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$listing" = "$top/README.txt"$'\n'"$top/tovik.exe" ] || fail "contents: $listing"
pass "$(basename "$zip"): $top/ with tovik.exe and README.txt only"

unzip -q "$zip" -d "$WORK/x"
cmp -s "$WORK/x/$top/tovik.exe" "$exe" || fail "tovik.exe is not the build's"
case "$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/^Subsystem/ {print $2}')" in
  00000002) ;;
  *) fail "tovik.exe is not a GUI program" ;;
esac
pass "tovik.exe is the build's GUI program"

readme="$WORK/x/$top/README.txt"
lines=$(grep -c '' "$readme")
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lines" -gt 40 ] && [ "$crlf" -eq "$lines" ] || fail "README.txt: $crlf of $lines lines end in CRLF"
[ "$(tail -c 2 "$readme" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "README.txt does not end in CRLF"
! tr -d '\r' <"$readme" | grep -q $'\r' || fail "a bare CR"
! LC_ALL=C grep -q '[^[:print:][:space:]]' "$readme" || fail "README.txt is not plain ASCII"
! grep -qiE '\.png|!\[|\bapt(-get)?\b|debian|systemd|/usr/' "$readme" || fail "Linux or image text in README.txt"
pass "README.txt: $lines lines, all CRLF, plain ASCII, nothing of the Linux edition"

for text in "really restarts the computer" "6:00:00 AM" "tovik.INI beside tovik.exe" \
  "Unable to write to" "Program Files" "icacls" "shell:startup" "Startup folder" \
  "click \"Set\"" "[Defaults]" "Removing it" "Exit"; do
  grep -qF "$text" "$readme" || fail "README.txt does not say: $text"
done
pass "README.txt tells what it does, that it restarts, where to unzip, logon, the time, removal"
echo "$PASSED passed, 0 failed"

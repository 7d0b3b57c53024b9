#!/usr/bin/env bash
# tovik.exe's application manifest (asInvoker, the supported systems, system
# DPI awareness) and what Wine shows at 144 pixels per inch: the form, its
# controls and their text scaled together, as at 96 by the same ratio (the
# text height's, 19/13).
# LogPixels is the prefix's, read by each program as it starts: the test runs
# alone and puts the value back.
# Usage: manifest_dpi_wine.sh WINE_RUN STATE TOVIK.EXE PROBE.EXE
set -euo pipefail
wine_run=$1 state=$2 exe=$3 probe=$4
source "$(dirname "$0")/wine_lib.sh"
desktop='HKCU\Control Panel\Desktop'
FORM_NAME="Tovik - Dunmere Inc."
form_window() { xdotool search --onlyvisible --name "^$FORM_NAME\$" 2>/dev/null | head -1 | grep .; }

manifest=$(wine "$probe" manifest "$(winepath -w "$exe")") || fail "no manifest resource"
grep -q '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' <<<"$manifest" ||
  fail "no asInvoker: $manifest"
for os in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
  4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
  8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "<supportedOS Id=\"{$os}\"/>" <<<"$manifest" || fail "supportedOS $os missing"
done
grep -q '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
  <<<"$manifest" || fail "not system DPI aware: $manifest"
python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parseString(sys.stdin.buffer.read())' \
  <<<"$manifest" || fail "the manifest is not well-formed XML"
pass "manifest: asInvoker, Vista to 11, system DPI aware, well-formed"

previous=$({ wine reg query "$desktop" /v LogPixels 2>/dev/null || true; } | tr -d "\r" | awk "/LogPixels/ {print \$3}")
restore() {
  if [ -n "$previous" ]; then
    wine reg add "$desktop" /v LogPixels /t REG_DWORD /d $((previous)) /f >/dev/null 2>&1 || true
  else
    wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}
trap 'restore; cleanup' EXIT

# Runs tovik.exe at the given pixels per inch and shows its window; sets
# CLIENT ("width height") and INK ("width height" of the drawn "This PC will").
look_at() {
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  [ "$(probe dpi)" = "$1" ] || fail "Wine did not take LogPixels $1: $(probe dpi)"
  place_tovik "dpi$1"
  start_tovik
  wait_for $REACT icons_are 1 || fail "$1 dpi: no icon docked"
  xdotool mousemove --window "$(tray_icons | head -1)" 5 5 click --repeat 2 --delay 100 1
  wait_for $REACT form_window >/dev/null || fail "$1 dpi: no window after a double click"
  sleep 1
  local layout label
  layout=$(probe layout "$win_exe")
  CLIENT=$(awk -F'\t' '$1 == "client" {print $2}' <<<"$layout")
  label=$(awk -F'\t' '$2 == "This PC will" {print $3}' <<<"$layout")
  read -r x y w h <<<"$label"
  import -window root "$WORK/screen$1.png"
  INK=$(convert "$WORK/screen$1.png" -crop "${w}x${h}+${x}+${y}" +repage -trim -format '%w %h' info:)
  echo "$1 dpi: client $CLIENT, label $w x $h, text $INK"
  probe close "$win_exe"
  wait_exit $REACT "$TOVIK_PID"
}

start_trayer
look_at 96
read -r cw96 ch96 <<<"$CLIENT"
read -r iw96 ih96 <<<"$INK"
look_at 144
read -r cw144 ch144 <<<"$CLIENT"
read -r iw144 ih144 <<<"$INK"
[ "$cw96 $ch96" = "194 80" ] || fail "client at 96 dpi: $cw96 x $ch96"
[ "$cw144 $ch144" = "283 116" ] || fail "client at 144 dpi: $cw144 x $ch144, not 194 x 80 by 19/13"
pass "at 144 dpi the layout is scaled by 19/13: client 283 x 116"
# The text by about the same ratio (a font's sizes do not scale exactly).
within() { awk -v a="$1" -v b="$2" 'BEGIN { r = a / b; exit !(r >= 1.3 && r <= 1.7) }'; }
within "$ih144" "$ih96" || fail "text height $ih96 at 96 dpi, $ih144 at 144: not scaled"
within "$iw144" "$iw96" || fail "text width $iw96 at 96 dpi, $iw144 at 144: not scaled"
pass "at 144 dpi the text is scaled with it: $iw96 x $ih96 to $iw144 x $ih144"
echo "$PASSED passed, 0 failed"

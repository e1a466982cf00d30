#!/bin/bash
# Pictures of every page of the sample's wizard, taken from the build's X
# server for a look at the layout: the sample product with the plug-in
# binaries of this build, installed through the wizard, then removed again
# with its Uninst.exe.
# Usage: wizard_screenshots.sh WINE_RUN SETUP_EXE UI_DRIVER DISPLAY_FILE OUT_DIR [MKSETUP]
# (MKSETUP defaults to the packer of build/out/bin.)
set -eu
WINE_RUN=$1 SETUP=$2 DRIVER=$3 DISPLAY_FILE=$4 OUT=$5
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
MKSETUP=${6:-$ROOT/build/out/bin/mksetup}
fail() { echo "FAIL: $*" >&2; exit 1; }
win() { echo "Z:$1" | tr / '\\'; }
read -r display _ <"$DISPLAY_FILE" || fail "no X server of the build is running"
rm -rf "$OUT"
mkdir -p "$OUT/product" "$OUT/plugins/vst" "$OUT/plugins/digi"

cp -r "$ROOT/examples/echo/." "$OUT/product/"
"$ROOT/cmake/stage-binaries.sh" "$OUT/product" "$(dirname "$SETUP")"
"$MKSETUP" build "$OUT/product" -o "$OUT/Setup.exe" --stub "$SETUP" --version 2.01 >/dev/null

running=
trap '[ -z "$running" ] || pkill -P "$running" || true' EXIT
"$WINE_RUN" "$OUT/Setup.exe" >"$OUT/setup.txt" 2>&1 &
running=$!

T="Brindle Echo Setup"
drive() { "$WINE_RUN" "$DRIVER" "$@" >>"$OUT/driver.txt" 2>&1 || { cat "$OUT/driver.txt"; fail "the driver failed: $*"; }; }
# The whole screen, cut to what differs from its black background: the window.
shot() { DISPLAY=":$display" import -window root -trim +repage "$OUT/$1.png"; }
# page NAME HEADING [STEPS...]: waits for the page, shoots it, then works the steps.
page() {
  local name=$1 heading=$2
  shift 2
  drive page --title "$T" --heading "$heading"
  shot "$name"
  [ $# = 0 ] || drive "$@"
}

page 0-welcome "Welcome to Brindle Echo Setup" click --title "$T" --button "&Next >"
page 1-license "License Agreement" click --title "$T" --button "&Yes"
page 3-vst "VST Plugin Installation" type --title "$T" --text "$(win "$OUT/plugins/vst")" \
  --then click --title "$T" --button "&Next >"
page 4-protools "Pro Tools Plugin Installation" type --title "$T" --text "$(win "$OUT/plugins/digi")" \
  --then click --title "$T" --button "&Next >"
page 5-dest "Destination Folder" click --title "$T" --button "&Next >"
page 7-icon "Create Shortcuts" click --title "$T" --button "&Install"
# The install run answers no messages: shoot while it works.
sleep 0.5
shot 8-copy
page 9-ready "Installation Completed" click --title "$T" --button "Show &Readme.txt" \
  --then click --title "$T" --button "&Finish"
wait "$running" || fail "Setup's exit code $?"
running=

"$WINE_RUN" 'C:\Program Files\Brindle\Echo 2\Uninst.exe' >"$OUT/uninst.txt" 2>&1 &
running=$!
drive wait-and-press --title Confirm --button "&Yes" --then wait-and-press --title Information --button OK
wait "$running" || fail "Uninst.exe's exit code $?"
running=
ls "$OUT"/*.png

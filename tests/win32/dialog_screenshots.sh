#!/bin/sh
# Screenshots of the three message dialog kinds, with the uninstaller's
# messages, taken from the build's X server for a look at their layout.
# Usage: dialog_screenshots.sh WINE_RUN UI_PROBE UI_DRIVER DISPLAY_FILE OUT_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 PROBE=$2 DRIVER=$3 DISPLAY_FILE=$4 OUT=$5
read -r display _ <"$DISPLAY_FILE" || fail "no X server of the build is running"
mkdir -p "$OUT"
rm -f "$OUT"/*.png

probe=
trap '[ -z "$probe" ] || pkill -P "$probe" || true' EXIT
"$WINE_RUN" "$PROBE" string 65242 warning "Brindle Echo" string 65241 information "Brindle Echo" \
  string 65239 confirmation "Brindle Echo 2.01" >"$OUT/answers.txt" 2>&1 &
probe=$!

drive() { "$WINE_RUN" "$DRIVER" "$@" || fail "the driver failed: $*"; }
# The whole screen, cut to what differs from its black background: the dialog.
shot() { DISPLAY=":$display" import -window root -trim +repage "$OUT/$1.png"; }

drive wait --title Warning
shot warning
drive wait-and-press --title Warning --button OK --then wait --title Information
shot information
drive wait-and-press --title Information --button OK --then wait --title Confirm
shot confirm
drive wait-and-press --title Confirm --button "&No"
wait "$probe" || fail "the probe failed: $(cat "$OUT/answers.txt")"
probe=
[ "$(tr -d '\r' <"$OUT/answers.txt" | tr '\n' ' ')" = "Ok Ok No " ] \
  || fail "answers: $(cat "$OUT/answers.txt")"
ls "$OUT"/*.png

#!/bin/sh
# Setup's UI font on the Windows versions that Wine reports, and the scaling
# of run-time positions by the height of the reference text, measured once.
# Each case runs a copy of the probe under its own name, for which a
# per-program Wine setting picks the Windows version; the settings are
# removed at the end. The prefix has Wine's Tahoma and MS Sans Serif; the
# probe adds, for its own process only, a copy of MS Sans Serif renamed
# "Segoe UI" where a newer Windows has that face.
# Usage: ui_font_test.sh WINE_RUN UI_FONT_PROBE WINE_FONTS_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 PROBE=$2 FONTS=$3
T=$(dirname "$PROBE")/ui-font-test
fresh "$T"
[ -f "$FONTS/sserife.fon" ] || fail "no sserife.fon in $FONTS"
# Same length, so every offset in the font file stays valid.
LC_ALL=C sed 's/MS Sans Serif/Segoe UI\x00\x00\x00\x00\x00/g' "$FONTS/sserife.fon" >"$T/segoe.fon"
segoe=$(win "$T/segoe.fon")

# NAME WINE_VERSION: the program ui_font_NAME.exe and its Windows version.
versions="xp winxp
vista vista
win7 win7
win10 win10"
settings() {  # the registry file that adds the settings, or with "-" removes them
  printf 'REGEDIT4\n'
  echo "$versions" | while read -r name version; do
    printf '\n[%sHKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\ui_font_%s.exe]\n' "$1" "$name"
    [ -n "$1" ] || printf '"Version"="%s"\n' "$version"
  done
}
regedit() {  # REG_FILE
  "$WINE_RUN" regedit /s "$(win "$1")" || fail "regedit $1"
}
settings "" >"$T/add.reg"
settings - >"$T/remove.reg"
trap 'regedit "$T/remove.reg"' EXIT
regedit "$T/add.reg"
echo "$versions" | while read -r name _; do
  cp "$PROBE" "$T/ui_font_$name.exe"
done

# check NAME WINDOWS FONT_NAME FONT_SIZE HEIGHT FONT_FILE...: the probe's
# report; positions scale by HEIGHT / 13, the height measured once.
check() {
  name=$1 windows=$2 face=$3 size=$4 height=$5
  shift 5
  "$WINE_RUN" "$T/ui_font_$name.exe" "$@" >"$T/$name.out" 2>&1 \
    || { cat "$T/$name.out"; fail "$name: probe failed"; }
  tr -d '\r' <"$T/$name.out" >"$T/$name.txt"
  [ "${height:-0}" -gt 0 ] || fail "$name: no text height in $(cat "$T/$name.txt")"
  printf 'windows %s\nfont %s %s\ntext height %s\nscale 220 -> %s, 13 -> %s\nmeasurements 1\nwindows left 0\n' \
    "$windows" "$face" "$size" "$height" $((220 * height / 13)) "$height" >"$T/$name.want"
  diff "$T/$name.want" "$T/$name.txt" || fail "$name: unexpected report"
}

# Windows 5.x takes Tahoma, also where Segoe UI exists; 6.0 and later take
# Segoe UI when it is there and otherwise keep MS Sans Serif.
check xp 5.1 Tahoma 8 13 "$segoe"
check vista 6.0 "Segoe UI" 9 13 "$segoe"
check win7 6.1 "MS Sans Serif" 8 13
# Windows 10 reports 6.2 to programs that do not declare it in a manifest.
check win10 6.2 "Segoe UI" 9 13 "$segoe"

echo "ui font: all checks passed"

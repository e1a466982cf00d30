#!/bin/bash
# Faults that only the 32-bit Setup.exe can have, where sizes meet the limits
# of its 32-bit arithmetic: setup data with sizes and lengths near 2^31 and a
# Setup.jpg whose pixels need more than 4 GiB. Each must end in Setup's error
# box, then an orderly end with exit code 6 (damaged), before any page: never
# a crash.
# Usage: word_size_faults.sh WINE_RUN SETUP UI_DRIVER DAMAGED_SETUP SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 DRIVER=$3 FORGE=$4 SAMPLE=$5
T=$(dirname "$DRIVER")/word-size-faults
fresh "$T"
running=
trap '[ -z "$running" ] || pkill -P "$running" || true' EXIT

# Hostile setup data: CASE|MESSAGE; "picture" is a sound setup beside an
# oversized Setup.jpg.
Length='has an impossible length.'
cat >"$T/cases.txt" <<EOF2
huge-size|Invalid setup data: the entry "Big0.bin" $Length
huge-length|Invalid setup data: the entry "Data.bin" $Length
negative-length|Invalid setup data: the entry "Data.bin" $Length
picture|
EOF2
: >"$T/forge.txt"
n=0
while IFS='|' read -r kind _; do
  n=$((n + 1))
  mkdir -p "$T/$n"
  printf '%s||%s\r\n' "${kind/picture/sound}" "$(win "$T/$n/Setup.exe")" >>"$T/forge.txt"
done <"$T/cases.txt"
"$WINE_RUN" "$FORGE" "$(win "$SETUP")" "$(win "$T/forge.txt")" || fail "damaged_setup failed"

# The sample's picture claiming 43690 x 32769 pixels: rows of 131072 bytes,
# 4 GiB and 128 KiB in all, which a 32-bit size wraps to 128 KiB.
picture=$T/$n/Setup.jpg
cp "$SAMPLE/Setup.jpg" "$picture"
sof=$(LC_ALL=C grep -obUaP '\xff\xc0' "$picture" | head -n 1 | cut -d: -f1)
[ -n "$sof" ] || fail "no frame header in $SAMPLE/Setup.jpg"
printf '\x80\x01\xaa\xaa' | dd of="$picture" bs=1 seek=$((sof + 5)) conv=notrunc status=none

n=0
while IFS='|' read -r kind message; do
  n=$((n + 1))
  "$WINE_RUN" "$T/$n/Setup.exe" >"$T/$n/setup.out" 2>&1 &
  running=$!
  "$WINE_RUN" "$DRIVER" wait-and-press --title-suffix Setup --button OK --print-text \
    >"$T/$n/box.out" 2>&1 || { cat "$T/$n/box.out" "$T/$n/setup.out"; fail "$kind: no error box"; }
  text=$(tr -d '\r' <"$T/$n/box.out")
  rc=0
  ended_last 30 || rc=$?
  [ $rc = 6 ] || { cat "$T/$n/setup.out"; fail "$kind: exit code $rc after the box: $text"; }
  if [ -n "$message" ]; then
    [ "$text" = "$message" ] || fail "$kind: $text"
  else
    [ -n "$text" ] || fail "$kind: an empty box"
  fi
  [ -z "$(find "$T/$n" -mindepth 1 -not -name 'Setup.*' -not -name '*.out')" ] \
    || fail "$kind: wrote $(find "$T/$n" -mindepth 1 -not -name 'Setup.*' -not -name '*.out')"
  echo "ok: $kind: $text"
done <"$T/cases.txt"
echo "word-size faults: all checks passed"

#!/bin/sh
# A product packed by mksetup and read by the real reader in its own process:
# payload appended to the program, and as Setup.dat beside it (payload offset
# 0 or negative).
# Usage: packed_installer_test.sh MKSETUP WINE_RUN PROBE_EXE FIXTURE_DIR
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 FIXTURE=$4
T=$(dirname "$PROBE")/packed-test
fresh "$T"

P=$T/product
mkdir -p "$P/Main/Docs" "$P/Vst"
cp "$FIXTURE/Setup.ini" "$FIXTURE/Setup.lic" "$P/"
cp "$FIXTURE/Echo.dll" "$P/Main/"
cp "$FIXTURE/Manual.txt" "$P/Main/Docs/"
printf 'variant' > "$P/Vst/Echo (Mono).dll"
size=$(($(wc -c < "$P/Main/Echo.dll") + $(wc -c < "$P/Main/Docs/Manual.txt")))

# check OUTPUT_FILE DEST: the probe's report and the extracted tree.
check() {
  out=$1 dest=$2 d=$(win "$2")
  grep -q '^version 3.02 beta 1' "$out" || fail "version: $(cat "$out")"
  grep -q "^size $size" "$out" || fail "size: $(cat "$out")"
  cmp "$P/Main/Echo.dll" "$dest/Echo.dll" || fail "Echo.dll differs"
  cmp "$P/Main/Docs/Manual.txt" "$dest/Docs/Manual.txt" || fail "Manual.txt differs"
  tr -d '\r' < "$out" | grep '^log ' > "$out.log"
  # The tree is sorted by name: the Docs folder comes before Echo.dll.
  printf 'log E%s\\\nlog D%s\\\nlog E%s\\\nlog D%s\\Docs\\\nlog F%s\\Docs\\Manual.txt\nlog F%s\\Echo.dll\n' \
    "$(win "$T")" "$d" "$d" "$d" "$d" "$d" > "$out.want"
  diff "$out.want" "$out.log" || fail "install log differs"
}

run_probe() {  # exe dest
  exe=$1 dest=$2
  "$WINE_RUN" "$exe" Main "$(win "$dest")" > "$T/out.txt" 2>"$T/err.txt" \
    || { cat "$T/out.txt" "$T/err.txt"; fail "probe failed: $exe"; }
  check "$T/out.txt" "$dest"
}

# Appended to the program.
"$MKSETUP" build "$P" -o "$T/packed.exe" --stub "$PROBE" --version "3.02 beta 1" --no-picture >/dev/null
run_probe "$T/packed.exe" "$T/appended"

# Setup.dat beside a program whose payload offset is 0, then negative.
mkdir -p "$T/dat"
cp "$PROBE" "$T/dat/probe.exe"
"$MKSETUP" build "$P" -o "$T/dat/Setup.dat" --dat --version "3.02 beta 1" --no-picture >/dev/null
run_probe "$T/dat/probe.exe" "$T/fromdat"
printf '\377\377\377\377' | dd of="$T/dat/probe.exe" bs=1 seek=48 conv=notrunc 2>/dev/null
run_probe "$T/dat/probe.exe" "$T/negative"

# No setup data anywhere: the open error, and a clean exit.
mkdir -p "$T/none"
cp "$PROBE" "$T/none/probe.exe"
"$WINE_RUN" "$T/none/probe.exe" Main "$(win "$T/none/x")" > "$T/out.txt" 2>&1 && fail "ran without data"
grep -q 'error EFOpenError: Cannot open file ".*Setup.dat"' "$T/out.txt" || fail "$(cat "$T/out.txt")"

echo "packed installer: all checks passed"

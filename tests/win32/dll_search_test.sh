#!/bin/bash
# DLLs planted beside Setup.exe, as in a downloads folder, stay unloaded.
# Each planted DLL notes any loader that takes it in NAME.loaded beside
# itself. A probe first shows that Wine's loader takes such a DLL from the
# program's folder when nothing restricts the search, and that Setup's
# loaders do not, also for an import that a library does not ship beside
# itself; then the real Setup.exe installs a product whose [CallLibraries]
# libraries import a DLL, one shipping it beside itself and one not, with a
# DLL of that name planted beside Setup.exe.
# Usage: dll_search_test.sh WINE_RUN PROBE PLANTED_DLL DEPENDENT_LIBRARY DEPENDENCY
#                           SETUP_EXE MKSETUP UI_DRIVER DISPLAY_FILE SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 PROBE=$2 PLANTED=$3 LIBRARY=$4 DEPENDENCY=$5 SETUP=$6 MKSETUP=$7 DRIVER=$8
DISPLAY_FILE=$9 SAMPLE=${10}
T=$(dirname "$PROBE")/dll-search-test
fresh "$T" "$T/downloads" "$T/lib" "$T/lone"
dep=$(basename "$DEPENDENCY")

# Wine prefers its own builtin uxtheme.dll to one in the program's folder;
# for the probe it takes native ones first, as Windows does.
crlf >"$T/native.reg" <<'EOF2'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\AppDefaults\dll_search_probe.exe\DllOverrides]
"uxtheme"="native,builtin"
EOF2
crlf >"$T/builtin.reg" <<'EOF2'
REGEDIT4

[-HKEY_CURRENT_USER\Software\Wine\AppDefaults\dll_search_probe.exe]
EOF2
trap '"$WINE_RUN" regedit /s "$(win "$T/builtin.reg")" >/dev/null 2>&1 || true' EXIT
"$WINE_RUN" regedit /s "$(win "$T/native.reg")" >/dev/null 2>&1 || fail "registry set-up failed"

cp "$PROBE" "$T/downloads/"
cp "$PLANTED" "$T/downloads/uxtheme.dll"
cp "$PLANTED" "$T/downloads/$dep"
cp "$LIBRARY" "$DEPENDENCY" "$T/lib/"
cp "$LIBRARY" "$T/lone/"
library=$(win "$T/lib/$(basename "$LIBRARY")")
lone=$(win "$T/lone/$(basename "$LIBRARY")")

# mode NAME: whether the planted DLL of that name was loaded (yes or no).
while read -r mode name planted; do
  rm -f "$T"/downloads/*.loaded
  [ "$name" = LIBRARY ] && name=$library
  [ "$name" = LONE_LIBRARY ] && name=$lone
  "$WINE_RUN" "$T/downloads/$(basename "$PROBE")" "$mode" "$name" >"$T/probe.txt" 2>&1 \
    || { cat "$T/probe.txt"; fail "probe $mode $name failed"; }
  loaded=no
  [ -z "$(ls "$T"/downloads/*.loaded 2>/dev/null)" ] || loaded=yes
  [ "$loaded" = "$planted" ] \
    || fail "$mode $name: planted DLL loaded: $loaded, wanted $planted ($(tr -d '\r' <"$T/probe.txt"))"
done <<EOF2
plain      uxtheme.dll  yes
restricted uxtheme.dll  no
system     uxtheme.dll  no
plain      LIBRARY      yes
installed  LIBRARY      no
plain      LONE_LIBRARY yes
installed  LONE_LIBRARY no
EOF2
"$WINE_RUN" "$T/downloads/$(basename "$PROBE")" installed "$dep" | grep -q "^not loaded" \
  || fail "a library given without its folder was loaded"

# The real Setup.exe, walked through its wizard: it calls the library that
# ships its import, passes over the one that does not, and removes the
# installation again.
P=$T/product
mkdir -p "$P/Main/Lone"
cp "$LIBRARY" "$DEPENDENCY" "$P/Main/"
cp "$LIBRARY" "$P/Main/Lone/"
cp "$SAMPLE/Setup.jpg" "$P/"
printf 'Licence\r\n' >"$P/Setup.lic"
crlf >"$P/Setup.ini" <<EOF2
[Setup]
ProductName=Planted Echo
RegistryRoot=Software\\Planted Test\\Echo
DefaultFolder=Planted Test\\Echo
[Components]
Main=\$ProgramFolder
[CallLibraries]
Initialize=\$ProgramFolder\\Lone\\$(basename "$LIBRARY")
Initialize=\$ProgramFolder\\$(basename "$LIBRARY")
EOF2
rm -f "$T"/downloads/*.loaded
"$MKSETUP" build "$P" -o "$T/downloads/Setup.exe" --stub "$SETUP" --version 1.00 >/dev/null \
  || fail "packing failed"
"$(dirname "$0")/wizard_screenshots.sh" "$WINE_RUN" "$T/downloads/Setup.exe" "$DRIVER" "$DISPLAY_FILE" \
  "$T/walk" >"$T/walk.txt" 2>&1 || { cat "$T/walk.txt"; fail "the installation failed"; }
dest=$(sed -n 's/^installed into \(.*\); removing it again$/\1/p' "$T/walk.txt")
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
dest=$prefix/drive_c/$(echo "${dest#?:\\}" | tr '\\' /)
[ -z "$(ls "$T"/downloads/*.loaded 2>/dev/null)" ] \
  || fail "Setup.exe loaded a planted DLL: $(cat "$T"/downloads/*.loaded)"
[ -f "$dest/called.txt" ] || fail "the library was not called: $(ls "$dest" 2>&1)"
[ ! -f "$dest/Lone/called.txt" ] || fail "the library without its import was called"
rm -rf "$dest"
echo "dll search: all checks passed"

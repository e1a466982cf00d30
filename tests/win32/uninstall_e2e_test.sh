#!/bin/sh
# Install with Setup's twin, then run the written Uninst.exe as its own
# process and answer its boxes through the UI driver: No removes nothing; Yes
# removes everything logged, and the hidden batch file then deletes
# Uninst.exe, the folders it ran in and itself. A user's own file keeps its
# folder and gives the "some items could not be removed" message.
# Usage: uninstall_e2e_test.sh MKSETUP WINE_RUN INSTALL_PROBE UI_DRIVER WINE_PREFIX
set -eu
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 DRIVER=$4 PREFIX=$5
T=$(dirname "$PROBE")/uninstall-e2e
rm -rf "$T"
mkdir -p "$T"
fail() { echo "FAIL: $*" >&2; exit 1; }
win() { echo "Z:$1" | tr / '\\'; }
uninstaller=
trap '[ -z "$uninstaller" ] || pkill -P "$uninstaller" || true' EXIT

P=$T/product
mkdir -p "$P/Main/Docs"
printf '[Setup]\r\nProductName=Brindle E2E\r\nRegistryRoot=Software\\Brindle E2E\\Echo\r\nDefaultFolder=Echo\r\n' > "$P/Setup.ini"
printf '[Components]\r\nMain=$ProgramFolder\r\n[RegistrySettings]\r\nOptions\\Answer=#42\r\n' >> "$P/Setup.ini"
printf '[Shortcuts]\r\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName Readme\r\n' >> "$P/Setup.ini"
printf 'Licence\r\n' > "$P/Setup.lic"
printf 'readme' > "$P/Main/Readme.txt"
printf 'manual' > "$P/Main/Docs/Manual.txt"
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$PROBE" --version 1.00 >/dev/null

# "100% Sound" holds a "%", which cmd would expand in the batch file.
Base="$T/Programs/100% Sound"
Dest="$Base/Echo"
mkdir -p "$T/Programs"  # existed before: the uninstaller leaves it
install() {
  "$WINE_RUN" "$T/Setup.exe" "$(win "$Dest")" --shortcuts 1 > "$T/install.txt" 2>&1 \
    || { cat "$T/install.txt"; fail "install failed"; }
  [ -f "$Dest/Uninst.exe" ] || fail "no Uninst.exe"
}
listed() { "$WINE_RUN" uninstaller --list 2>/dev/null | grep -q "Brindle E2E 1.00"; }
link() { find "$PREFIX/drive_c" -name 'Brindle E2E Readme.lnk' | head -n 1; }

# uninstall NAME DRIVER_STEPS...: runs Uninst.exe, answers it, waits for its end.
uninstall() {
  name=$1; shift
  "$WINE_RUN" "$Dest/Uninst.exe" > "$T/$name.uninst" 2>&1 &
  uninstaller=$!
  "$WINE_RUN" "$DRIVER" "$@" > "$T/$name.texts" 2>&1 \
    || { cat "$T/$name.texts" "$T/$name.uninst"; fail "$name: driver failed"; }
  wait "$uninstaller" || fail "$name: Uninst.exe exit code $?"
  uninstaller=
  tr -d '\r' < "$T/$name.texts" > "$T/$name.txt"
}
wait_gone() {  # PATH: the batch file removes it shortly after the uninstaller ends
  i=0
  while [ -e "$1" ]; do
    i=$((i + 1))
    [ $i -le 150 ] || fail "still there after 30 s: $1"
    sleep 0.2
  done
}

install
listed || fail "registration not listed"
[ -n "$(link)" ] || fail "no Start-menu link"

# Damaged uninstall data: the last-chance error box, exit code 1, nothing removed.
cp "$Dest/Uninst.exe" "$T/Broken.exe"
offset=$(od -An -tu4 -j48 -N4 "$T/Broken.exe" | tr -d ' ')
printf 'XX' | dd of="$T/Broken.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
"$WINE_RUN" "$T/Broken.exe" > "$T/broken.uninst" 2>&1 &
uninstaller=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title "Application Error" --button OK --print-text > "$T/broken.texts" 2>&1 \
  || { cat "$T/broken.texts"; fail "no application error box"; }
rc=0; wait "$uninstaller" || rc=$?
uninstaller=
[ "$rc" = 1 ] || fail "damaged uninstaller: exit code $rc"
grep -q "^Exception ESetupError in module Broken.exe at " "$T/broken.texts" \
  && grep -q "^Invalid uninstall data signature.$" "$T/broken.texts" || fail "error box: $(cat "$T/broken.texts")"
[ -f "$Dest/Readme.txt" ] || fail "the damaged uninstaller removed something"

# No: nothing is removed. The taskbar shows the product's uninstaller.
uninstall no wait --title "Brindle E2E Uninstaller" \
  --then wait-and-press --title Confirm --button "&No" --print-text
grep -q "Are you sure you want to completely remove Brindle E2E 1.00" "$T/no.txt" || fail "question: $(cat "$T/no.txt")"
[ -f "$Dest/Readme.txt" ] && [ -f "$Dest/Uninst.exe" ] && listed || fail "No removed something"

# Yes: everything goes, then Uninst.exe and the folders it ran in.
uninstall yes wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
grep -qx "Uninstallation successfully completed." "$T/yes.txt" || fail "result: $(cat "$T/yes.txt")"
[ ! -e "$Dest/Readme.txt" ] && [ ! -e "$Dest/Docs" ] || fail "files left"
[ -z "$(link)" ] || fail "link left"
listed && fail "registration left"
"$WINE_RUN" reg query 'HKLM\Software\Brindle E2E\Echo\1.0' >/dev/null 2>&1 && fail "version key left"
wait_gone "$Dest/Uninst.exe"
wait_gone "$Base"
bat=$(find "$PREFIX/drive_c" -name Uninstall.bat)
[ -z "$bat" ] || { sleep 2; [ -z "$(find "$PREFIX/drive_c" -name Uninstall.bat)" ] || fail "batch file left: $bat"; }
[ -d "$T/Programs" ] || fail "a folder that existed before was removed"

# A user's own file: its folder stays and the message says so.
install
printf 'mine' > "$Dest/Docs/Notes.txt"
uninstall user wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
grep -q "Some items could not be removed" "$T/user.txt" && grep -q "remove items related to Brindle E2E." "$T/user.txt" \
  || fail "result: $(cat "$T/user.txt")"
[ -f "$Dest/Docs/Notes.txt" ] && [ ! -e "$Dest/Docs/Manual.txt" ] || fail "wrong files removed"
wait_gone "$Dest/Uninst.exe"
[ -d "$Dest" ] || fail "the folder holding the user's file was removed"
echo "uninstall end to end: all checks passed"

#!/bin/sh
# Install with Setup's twin, then run the written Uninst.exe as its own
# process and answer its boxes through the UI driver: No removes nothing; Yes
# removes everything logged, and the hidden batch file then deletes
# Uninst.exe, the folders it ran in and itself, also when the uninstaller was
# started from its own folder (as a double-click in Explorer does) and when
# two products end their uninstallers together. A user's own file keeps its
# folder and gives the "some items could not be removed" message.
# Usage: uninstall_e2e_test.sh MKSETUP WINE_RUN INSTALL_PROBE UI_DRIVER WINE_PREFIX
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 DRIVER=$4 PREFIX=$5
T=$(dirname "$PROBE")/uninstall-e2e
fresh "$T"
uninstaller= second=
trap 'for p in $uninstaller $second; do pkill -P "$p" || true; done' EXIT

P=$T/product
mkdir -p "$P/Main/Docs"
printf '[Setup]\r\nProductName=Brindle E2E\r\nRegistryRoot=Software\\Brindle E2E\\Echo\r\nDefaultFolder=Echo\r\n' > "$P/Setup.ini"
printf '[Components]\r\nMain=$ProgramFolder\r\n[RegistrySettings]\r\nOptions\\Answer=#42\r\n' >> "$P/Setup.ini"
printf '[Shortcuts]\r\nStartMenu=$ProgramFolder\\Readme.txt,$ProductName Readme\r\n' >> "$P/Setup.ini"
printf 'Licence\r\n' > "$P/Setup.lic"
printf 'readme' > "$P/Main/Readme.txt"
printf 'manual' > "$P/Main/Docs/Manual.txt"
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$PROBE" --version 1.00 --no-picture >/dev/null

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
# It runs in its own folder, as a double-click in Explorer starts it.
uninstall() {
  name=$1; shift
  (cd "$Dest" && exec "$WINE_RUN" "$Dest/Uninst.exe") > "$T/$name.uninst" 2>&1 &
  uninstaller=$!
  "$WINE_RUN" "$DRIVER" "$@" > "$T/$name.texts" 2>&1 \
    || { cat "$T/$name.texts" "$T/$name.uninst"; fail "$name: driver failed"; }
  wait "$uninstaller" || fail "$name: Uninst.exe exit code $?"
  uninstaller=
  tr -d '\r' < "$T/$name.texts" > "$T/$name.txt"
}
# The batch file works shortly after the uninstaller ends and deletes itself
# last; those of other tests do not count.
no_batches() { [ -z "$(find "$PREFIX/drive_c" -iname 'Uninst-*.bat' -exec grep -lF "$(win "$T")" {} +)" ]; }

install
listed || fail "registration not listed"
[ -n "$(link)" ] || fail "no Start-menu link"

# Damaged uninstall data: the last-chance error box, exit code 6, nothing removed.
cp "$Dest/Uninst.exe" "$T/Broken.exe"
offset=$(od -An -tu4 -j48 -N4 "$T/Broken.exe" | tr -d ' ')
printf 'XX' | dd of="$T/Broken.exe" bs=1 seek="$offset" conv=notrunc 2>/dev/null
"$WINE_RUN" "$T/Broken.exe" > "$T/broken.uninst" 2>&1 &
uninstaller=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title "Application Error" --button OK --print-text > "$T/broken.texts" 2>&1 \
  || { cat "$T/broken.texts"; fail "no application error box"; }
rc=0; wait "$uninstaller" || rc=$?
uninstaller=
[ "$rc" = 6 ] || fail "damaged uninstaller: exit code $rc"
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
vanishes 30 "$Dest/Uninst.exe"
vanishes 30 "$Base"
within 30 "batch files left after 30 s" no_batches
[ -d "$T/Programs" ] || fail "a folder that existed before was removed"

# A user's own file: its folder stays and the message says so.
install
printf 'mine' > "$Dest/Docs/Notes.txt"
uninstall user wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
grep -q "Some items could not be removed" "$T/user.txt" && grep -q "remove items related to Brindle E2E." "$T/user.txt" \
  || fail "result: $(cat "$T/user.txt")"
[ -f "$Dest/Docs/Notes.txt" ] && [ ! -e "$Dest/Docs/Manual.txt" ] || fail "wrong files removed"
vanishes 30 "$Dest/Uninst.exe"
[ -d "$Dest" ] || fail "the folder holding the user's file was removed"

# Two products whose uninstallers end together: each batch file removes its
# own product's uninstaller and folders.
P2=$T/second
mkdir -p "$P2/Main"
printf '[Setup]\r\nProductName=Brindle Second\r\nRegistryRoot=Software\\Brindle Second\\Echo\r\nDefaultFolder=Echo\r\n' > "$P2/Setup.ini"
printf '[Components]\r\nMain=$ProgramFolder\r\n' >> "$P2/Setup.ini"
printf 'Licence\r\n' > "$P2/Setup.lic"
printf 'readme' > "$P2/Main/Readme.txt"
"$MKSETUP" build "$P2" -o "$T/Second.exe" --stub "$PROBE" --version 1.00 --no-picture >/dev/null
Base2="$T/Programs/Brindle Second"
Dest2="$Base2/Echo"
"$WINE_RUN" "$T/Second.exe" "$(win "$Dest2")" > "$T/second-install.txt" 2>&1 \
  || { cat "$T/second-install.txt"; fail "second install failed"; }
rm -r "$Base"
install
"$WINE_RUN" "$Dest/Uninst.exe" > "$T/first.uninst" 2>&1 &
uninstaller=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title Confirm --button "&Yes" --then wait --title Information > "$T/first.texts" 2>&1 \
  || { cat "$T/first.texts"; fail "first: driver failed"; }
"$WINE_RUN" "$Dest2/Uninst.exe" > "$T/second.uninst" 2>&1 &
second=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text \
  --then wait-and-press --title Information --button OK --print-text > "$T/together.texts" 2>&1 \
  || { cat "$T/together.texts"; fail "together: driver failed"; }
[ "$(tr -d '\r' < "$T/together.texts" | grep -cx "Uninstallation successfully completed.")" = 2 ] \
  || fail "together: $(cat "$T/together.texts")"
wait "$uninstaller" || fail "first: Uninst.exe exit code $?"
wait "$second" || fail "second: Uninst.exe exit code $?"
uninstaller= second=
vanishes 30 "$Base"
vanishes 30 "$Base2"
within 30 "batch files left after 30 s" no_batches
echo "uninstall end to end: all checks passed"

#!/bin/sh
# The uninstaller where things do not go as planned, driven through its boxes:
# an install that must write Uninst.exe while the earlier one runs, two
# uninstallers at once, a kept copy started after the uninstall, files the
# user deleted by hand (gone already, which counts as removed); and the real
# Setup.exe with hostile setup data. What
# the user had before (a folder with another product's file, own notes)
# stays in every case.
# Usage: uninstall_faults_test.sh MKSETUP WINE_RUN INSTALL_PROBE UI_DRIVER SETUP DAMAGED_SETUP WINE_PREFIX
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 DRIVER=$4 SETUP=$5 FORGE=$6 PREFIX=$7
T=$(dirname "$PROBE")/uninstall-faults
fresh "$T"
pids=
trap 'for p in $pids; do pkill -P "$p" 2>/dev/null || true; done' EXIT

P=$T/product
mkdir -p "$P/Main/Docs"
printf '[Setup]\r\nProductName=Brindle Twice\r\nRegistryRoot=Software\\Brindle Twice\\Echo\r\nDefaultFolder=Echo\r\n' > "$P/Setup.ini"
printf '[Components]\r\nMain=$ProgramFolder\r\n[RegistrySettings]\r\nOptions\\Answer=#42\r\n' >> "$P/Setup.ini"
printf 'Licence\r\n' > "$P/Setup.lic"
printf 'readme' > "$P/Main/Readme.txt"
printf 'manual' > "$P/Main/Docs/Manual.txt"
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$PROBE" --version 1.00 --no-picture >/dev/null 2>&1

Base=$T/Programs
Dest=$Base/Brindle/Echo
mkdir -p "$Base"
printf 'other' > "$Base/Other.txt"  # another product's: stays whatever happens
install() {  # [EXPECTED_EXIT_CODE]
  rc=0
  "$WINE_RUN" "$T/Setup.exe" "$(win "$Dest")" > "$T/install.out" 2>&1 || rc=$?
  tr -d '\r' < "$T/install.out" > "$T/install.txt"
  [ "$rc" = "${1:-0}" ] || { cat "$T/install.txt"; fail "install: exit code $rc"; }
}
listed() { "$WINE_RUN" uninstaller --list 2>/dev/null | grep -q "Brindle Twice 1.00"; }
version_key() { "$WINE_RUN" reg query 'HKCU\Software\Brindle Twice\Echo\1.0' >/dev/null 2>&1; }
# start NAME EXE: an uninstaller in the background, its output in NAME.uninst.
start() {
  "$WINE_RUN" "$2" > "$T/$1.uninst" 2>&1 &
  eval "pid_$(echo "$1" | tr - _)=$!"
  pids="$pids $!"
}
# finished NAME [CODE]: it ends within 20 s, with exit code CODE (default 0).
finished() {
  eval "pid=\$pid_$(echo "$1" | tr - _)"
  rc=0
  ended "$pid" 20 "$1: still running 20 s after its last box" || rc=$?
  # Reaped: the id may now be another process's.
  pids=$(echo " $pids " | sed "s/ $pid / /")
  [ $rc = "${2:-0}" ] || { cat "$T/$1.uninst"; fail "$1: exit code $rc, wanted ${2:-0}"; }
}
drive() {  # NAME STEPS...: the driver's steps; the texts it printed in NAME.txt
  step=$1; shift
  "$WINE_RUN" "$DRIVER" "$@" > "$T/$step.texts" 2>&1 || { cat "$T/$step.texts"; fail "$step: driver failed"; }
  tr -d '\r' < "$T/$step.texts" > "$T/$step.txt"
}
Complete='Uninstallation successfully completed.'
Incomplete='Some items could not be removed'
# removed: nothing of the product is left, everything of the user's is.
removed() {
  vanishes 30 "$Dest/Uninst.exe"
  vanishes 30 "$Base/Brindle"
  ! listed || fail "$1: registration left"
  ! version_key || fail "$1: version key left"
  [ "$(cat "$Base/Other.txt")" = other ] || fail "$1: another product's file lost"
}

# Uninst.exe of the earlier installation is running (waiting for its answer)
# while a new install must write Uninst.exe: where the system refuses the
# write, the install fails with the file's error; either way the uninstaller
# that stays in the folder is whole and registered, and removes everything.
install
start running "$Dest/Uninst.exe"
drive running-wait wait --title Confirm
md5sum < "$Dest/Uninst.exe" > "$T/running.md5"
install_rc=0
"$WINE_RUN" "$T/Setup.exe" "$(win "$Dest")" > "$T/again.out" 2>&1 || install_rc=$?
tr -d '\r' < "$T/again.out" > "$T/again.txt"
if [ $install_rc = 0 ]; then
  echo "note: this system replaces a running Uninst.exe"
else
  [ $install_rc = 1 ] && grep -q "^error EFCreateError: Cannot create file \".*Uninst.exe\"" "$T/again.txt" \
    || { cat "$T/again.txt"; fail "running: not the file's error"; }
  md5sum < "$Dest/Uninst.exe" | cmp -s - "$T/running.md5" || fail "running: the earlier Uninst.exe changed"
  printf 'ok: running: %s\n' "$(grep '^error' "$T/again.txt")"
fi
drive running-no wait-and-press --title Confirm --button "&No"
finished running
listed || fail "running: registration lost"
start after-running "$Dest/Uninst.exe"
drive after-running wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
finished after-running
grep -qx "$Complete" "$T/after-running.txt" || fail "after-running: $(cat "$T/after-running.txt")"
removed after-running
echo "ok: running: the uninstaller left in the folder removes everything"

# Two uninstallers at once: one runs, the other says so and ends without
# touching anything (one installation or uninstallation of a product at a
# time); the user keeps a copy of Uninst.exe beside a note and starts it
# once both are done.
install
mkdir -p "$T/Kept"
cp "$Dest/Uninst.exe" "$T/Kept/Uninst.exe"
printf 'mine' > "$T/Kept/Notes.txt"
start first "$Dest/Uninst.exe"
start second "$Dest/Uninst.exe"
drive twice wait-and-press --title Warning --button OK --print-text \
  --then wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
finished first
finished second
grep -q "^Another installation or uninstallation of .* is running" "$T/twice.txt" \
  && [ "$(grep -cx "$Complete" "$T/twice.txt")" = 1 ] || fail "twice: $(cat "$T/twice.txt")"
removed twice
echo "ok: twice: one removes everything, the other says that it runs"
start kept "$T/Kept/Uninst.exe"
drive kept wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
finished kept
grep -qx "$Complete" "$T/kept.txt" && ! grep -q "$Incomplete" "$T/kept.txt" || fail "kept: $(cat "$T/kept.txt")"
vanishes 30 "$T/Kept/Uninst.exe"
[ "$(cat "$T/Kept/Notes.txt")" = mine ] || fail "kept: the user's note beside the copy lost"
removed kept
echo "ok: kept: a copy started afterwards removes nothing more"

# Files the user deleted by hand: the rest goes, and the uninstall is complete.
install
rm "$Dest/Docs/Manual.txt" "$Dest/Readme.txt"
start deleted "$Dest/Uninst.exe"
drive deleted wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text
finished deleted
grep -qx "$Complete" "$T/deleted.txt" && ! grep -q "$Incomplete" "$T/deleted.txt" \
  || fail "deleted: $(cat "$T/deleted.txt")"
removed deleted
echo "ok: deleted by hand: the rest removed, complete"

# The real Setup.exe with hostile setup data: its error box, before any
# page, exit code 6 (damaged), and nothing written.
cat > "$T/cases.txt" <<'EOF'
name|..\Escaped.txt|Invalid setup data: the entry name "..\Escaped.txt" is not a plain file name.
folder-name|..|Invalid setup data: the entry name ".." is not a plain file name.
negative-length||Invalid setup data: the entry "Data.bin" has an impossible length.
EOF
n=0
: > "$T/forge.txt"
while IFS='|' read -r kind name message; do
  n=$((n + 1))
  printf '%s|%s|%s\r\n' "$kind" "$name" "$(win "$T/Hostile$n.exe")" >> "$T/forge.txt"
done < "$T/cases.txt"
"$WINE_RUN" "$FORGE" "$(win "$SETUP")" "$(win "$T/forge.txt")" || fail "damaged_setup failed"
n=0
while IFS='|' read -r kind name message; do
  n=$((n + 1))
  start hostile "$T/Hostile$n.exe"
  drive hostile wait-and-press --title Setup --button OK --print-text
  finished hostile 6
  grep -qxF "$message" "$T/hostile.txt" || fail "Setup.exe $kind $name: $(cat "$T/hostile.txt")"
  [ -z "$(find "$T" "$PREFIX/drive_c" -name Escaped.txt)" ] || fail "Setup.exe $kind $name: wrote Escaped.txt"
  printf 'ok: Setup.exe %s %s: %s\n' "$kind" "$name" "$message"
done < "$T/cases.txt"
echo "uninstall faults: all checks passed"

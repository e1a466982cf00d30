#!/bin/bash
# Files that a running program holds, and a folder that cannot be written,
# found before anything is written. Setup.exe /S ends with 10 and changes
# nothing, its log naming the file or folder, wherever the file comes in the
# copy, and so does /PASSIVE; the wizard names the file in a box whose
# Cancel changes nothing and whose Retry, once the program has let go,
# completes the install.
# Uninst.exe with a held file names it in a box whose Cancel removes
# nothing; with /S it ends with 10, removes nothing and stays registered; a file that it cannot remove once the removal runs is left to
# Windows' restart: exit code 3010 and a pending rename.
# The read-only folder is immutable (root writes read-only ones): where the
# machine cannot set the flag, that case is skipped and the script ends with
# 77 after the others.
# The wizard's box is also taken as a screenshot, for a look at its layout.
# Usage: held_files_test.sh WINE_RUN SETUP_EXE MKSETUP FILE_HOLDER UI_DRIVER SAMPLE_DIR DISPLAY_FILE SHOTS_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 HOLDER=$4 DRIVER=$5 SAMPLE=$6 DISPLAY_FILE=$7 SHOTS=$8
T=$(dirname "$DRIVER")/held-files
Uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
Pending='HKLM\System\CurrentControlSet\Control\Session Manager'
holder= running= immutable= skipped=
[ ! -d "$T" ] || chattr -R -i "$T" 2>/dev/null || true
fresh "$T"
printf '@reg delete "%s" /f\r\n' 'HKLM\Software\Held Test' 'HKCU\Software\Held Test' \
  "$Uninstall\\Held Files 1.00" > "$T/forget.bat"
printf '@reg delete "%s" /v PendingFileRenameOperations /f\r\n' "$Pending" >> "$T/forget.bat"
cleanup() {
  [ -z "$immutable" ] || chattr -i "$immutable"
  [ -z "$holder" ] || { touch "$T/hold/release"; wait "$holder" 2>/dev/null || true; }
  [ -z "$running" ] || pkill -P "$running" || true
  "$WINE_RUN" cmd /c "$(win "$T/forget.bat")" >/dev/null 2>&1 || true
}
trap cleanup EXIT
"$WINE_RUN" cmd /c "$(win "$T/forget.bat")" >/dev/null 2>&1 || true

# The product: plug-ins first and last in the copy (the last in a folder of
# its own below the VST 2 folder), the program's files between them.
P=$T/product
mkdir -p "$P/Vst" "$P/Main" "$P/Late"
printf '[Setup]\r\nProductName=Held Files\r\nRegistryRoot=Software\\Held Test\\Echo\r\nDefaultFolder=Held Test\r\n' \
  > "$P/Setup.ini"
printf '[Components]\r\nVst=$VstPluginFolder\r\nMain=$ProgramFolder\r\nLate=$VstPluginFolder\\Held Late\r\n' \
  >> "$P/Setup.ini"
printf 'Licence\r\n' > "$P/Setup.lic"
cp "$SAMPLE/Setup.jpg" "$P/"
plugin_dll "$P/Vst/Held A.dll" "$SETUP" first
plugin_dll "$P/Vst/Held M.dll" "$SETUP" middle
printf 'notes' > "$P/Main/Notes.txt"
plugin_dll "$P/Late/Held Z.dll" "$SETUP" last
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$SETUP" --version 1.00 >/dev/null || fail "packing failed"

Dest=$T/Programs/Held
Vst=$T/Vst
mkdir -p "$T/Programs" "$Vst"
# silent NAME: Setup.exe /S into Dest and Vst; rc its exit code, NAME.log its log.
silent() {
  rc=0
  "$WINE_RUN" "$T/Setup.exe" /S "/LOG=$(win "$T/$1.raw")" "/VST2=$(win "$Vst")" "/D=$(win "$Dest")" \
    >/dev/null 2>&1 || rc=$?
  log_text "$T/$1.raw" > "$T/$1.log"
}
# uninstall NAME: Uninst.exe /S; rc its exit code, NAME.log its log.
uninstall() {
  rc=0
  "$WINE_RUN" "$Dest/Uninst.exe" /S "/LOG=$(win "$T/$1.raw")" >/dev/null 2>&1 || rc=$?
  log_text "$T/$1.raw" > "$T/$1.log"
}
has_line() {  # NAME LINE
  grep -qxF -- "$2" "$T/$1.log" || { cat "$T/$1.log" >&2; fail "$1: no log line: $2"; }
}
# The files (size, time, checksum) and folders where the product goes, and
# its keys; a folder's own time changes with the check's temporary file.
printf '@reg query "%s" /s\r\n' 'HKLM\Software\Held Test' 'HKCU\Software\Held Test' \
  "$Uninstall\\Held Files 1.00" > "$T/registry.bat"
snapshot() {
  (cd "$T" && find Programs Vst -type d | sort &&
    find Programs Vst -type f -print0 | sort -z | xargs -0 -r stat -c '%n %s %Y' &&
    find Programs Vst -type f -print0 | sort -z | xargs -0 -r md5sum) > "$T/$1.snap"
  "$WINE_RUN" cmd /c "$(win "$T/registry.bat")" 2>/dev/null | tr -d '\r' >> "$T/$1.snap" || true
}
unchanged() {  # CASE
  snapshot after
  cmp -s "$T/before.snap" "$T/after.snap" || { diff "$T/before.snap" "$T/after.snap" >&2; fail "$1: something changed"; }
}
# hold FILE [--undeletable]: file_holder takes FILE until release.
hold() {
  mkdir -p "$T/hold"
  rm -f "$T/hold/held" "$T/hold/release"
  "$WINE_RUN" "$HOLDER" "$(win "$1")" "$(win "$T/hold")" ${2:+"$2"} > "$T/holder.txt" 2>&1 &
  holder=$!
  within 60 "file_holder did not take $1" taken
}
taken() {
  [ -f "$T/hold/held" ] && return
  kill -0 "$holder" 2>/dev/null || { cat "$T/holder.txt" >&2; fail "file_holder ended"; }
  return 1
}
release() {
  touch "$T/hold/release"
  wait "$holder" || fail "file_holder failed"
  holder=
}
Blocked='Error: Files in use or not writable: nothing was changed.'

silent earlier
[ $rc = 0 ] || { cat "$T/earlier.log"; fail "earlier installation: exit code $rc"; }

# A plug-in held open, first, in the middle or last in the copy.
for file in "Vst/Held A.dll" "Vst/Held M.dll" "Vst/Held Late/Held Z.dll"; do
  snapshot before
  hold "$T/$file"
  silent held
  release
  [ $rc = 10 ] || { cat "$T/held.log"; fail "$file held: exit code $rc, wanted 10"; }
  grep -qF "\"$(win "$T/$file")\" is in use by " "$T/held.log" || { cat "$T/held.log"; fail "$file held: not named"; }
  has_line held "$Blocked"
  has_line held "Exit code: 10"
  unchanged "$file held"
  echo "ok: $file held: exit code 10, nothing changed"
done

# A VST 2 folder that takes no new file.
snapshot before
if chattr +i "$Vst" 2>/dev/null; then
  immutable=$Vst
  silent read-only
  chattr -i "$Vst"
  immutable=
  [ $rc = 10 ] || { cat "$T/read-only.log"; fail "read-only folder: exit code $rc, wanted 10"; }
  has_line read-only "Setup cannot write to \"$(win "$Vst")\"."
  has_line read-only "$Blocked"
  unchanged "read-only folder"
  echo "ok: read-only VST 2 folder: exit code 10, nothing changed"
else
  echo "SKIP: read-only folder: cannot set the immutable flag here"
  skipped=1
fi

# /PASSIVE asks nothing: the same exit code, nothing changed, no box.
snapshot before
hold "$Vst/Held M.dll"
rc=0
timeout 60 "$WINE_RUN" "$T/Setup.exe" /PASSIVE "/VST2=$(win "$Vst")" "/D=$(win "$Dest")" >/dev/null 2>&1 || rc=$?
release
[ $rc = 10 ] || fail "/PASSIVE, a plug-in held: exit code $rc, wanted 10"
unchanged "/PASSIVE"
echo "ok: /PASSIVE, a plug-in held: exit code 10, nothing changed"

# The wizard: the box names the file; Cancel ends Setup with 10 and nothing
# changed, Retry after the program has let go completes the install.
# to_box: the driver's steps from Welcome to the box, whose text it prints.
to_box=(page --title "Held Files Setup" --heading "Welcome to Held Files Setup"
        --then click --title "Held Files Setup" --button "&Next >"
        --then page --title "Held Files Setup" --heading "License Agreement"
        --then click --title "Held Files Setup" --button "&Yes"
        --then page --title "Held Files Setup" --heading "Destination Folder"
        --then click --title "Held Files Setup" --button "&Install"
        --then wait --title Warning --print-text)
drive() {  # NAME STEPS...
  local name=$1
  shift
  "$WINE_RUN" "$DRIVER" "$@" > "$T/$name.out" 2>&1 || { cat "$T/$name.out" "$T/setup.out"; fail "$name: the driver failed"; }
  tr -d '\r' < "$T/$name.out" > "$T/$name.txt"
}
named() {  # NAME: the box named the held file and offered Retry
  grep -qF "\"$(win "$Dest/Notes.txt")\" is in use by " "$T/$1.txt" && grep -q "click Retry" "$T/$1.txt" \
    || { cat "$T/$1.txt"; fail "$1: the box does not name the file"; }
}
snapshot before
hold "$Dest/Notes.txt"
"$WINE_RUN" "$T/Setup.exe" > "$T/setup.out" 2>&1 &
running=$!
drive wizard-cancel "${to_box[@]}" --then wait-and-press --title Warning --button Cancel
rc=0
ended_last 20 || rc=$?
[ $rc = 10 ] || fail "wizard Cancel: exit code $rc, wanted 10"
named wizard-cancel
release
unchanged "wizard Cancel"
echo "ok: wizard: the box names the file; Cancel ends with 10, nothing changed"

hold "$Dest/Notes.txt"
"$WINE_RUN" "$T/Setup.exe" > "$T/setup.out" 2>&1 &
running=$!
drive wizard-box "${to_box[@]}"
named wizard-box
read -r display _ <"$DISPLAY_FILE" || fail "no X server of the build is running"
mkdir -p "$SHOTS"
DISPLAY=":$display" import -window root -trim +repage "$SHOTS/wizard-box.png" || fail "no screenshot of the box"
release
drive wizard-retry wait-and-press --title Warning --button "&Retry" \
  --then page --title "Held Files Setup" --heading "Installation Completed" \
  --then click --title "Held Files Setup" --button "Show &Readme.txt" \
  --then click --title "Held Files Setup" --button "&Finish"
rc=0
ended_last 20 || rc=$?
[ $rc = 0 ] || fail "wizard Retry: exit code $rc"
[ "$(cat "$Dest/Notes.txt")" = notes ] && [ -f "$Dest/Uninst.exe" ] || fail "wizard Retry: not installed"
echo "ok: wizard: Retry after the program let go installs"

# Uninst.exe with a plug-in held: its box names the file; Cancel removes
# nothing. Then /S: exit code 10, nothing removed, still registered.
snapshot before
hold "$Vst/Held M.dll"
"$WINE_RUN" "$Dest/Uninst.exe" > "$T/setup.out" 2>&1 &
running=$!
drive uninstall-box wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Warning --button Cancel --print-text
rc=0
ended_last 20 || rc=$?
[ $rc = 0 ] || fail "uninstall Cancel: exit code $rc"
grep -qF "\"$(win "$Vst/Held M.dll")\" is in use by " "$T/uninstall-box.txt" \
  && grep -qx "Cancel keeps Held Files installed." "$T/uninstall-box.txt" \
  || { cat "$T/uninstall-box.txt"; fail "uninstall Cancel: the box does not name the file"; }
unchanged "uninstall Cancel"
echo "ok: Uninst.exe, a plug-in held: the box names it; Cancel removes nothing"
uninstall uninstall-held
release
[ $rc = 10 ] || { cat "$T/uninstall-held.log"; fail "uninstall held: exit code $rc, wanted 10"; }
grep -qF "\"$(win "$Vst/Held M.dll")\" is in use by " "$T/uninstall-held.log" \
  || { cat "$T/uninstall-held.log"; fail "uninstall held: not named"; }
has_line uninstall-held "Error: Files in use: nothing was removed."
unchanged "uninstall held"
echo "ok: Uninst.exe /S, a plug-in held: exit code 10, nothing removed"

# A plug-in that the check finds free but that cannot be removed (its
# program shares writing, not deleting): removed when Windows restarts, and
# so is its folder, which holds nothing else.
Late="$Vst/Held Late"
hold "$Late/Held Z.dll" --undeletable
uninstall uninstall-restart
[ $rc = $((3010 % 256)) ] || { cat "$T/uninstall-restart.log"; fail "uninstall at restart: exit code $rc, wanted 3010"; }
has_line uninstall-restart "Removed when Windows restarts: File $(win "$Late/Held Z.dll")"
has_line uninstall-restart "Removed when Windows restarts: Folder $(win "$Late")\\"
has_line uninstall-restart \
  "Uninstallation successfully completed. Some files are in use and will be removed when Windows restarts."
has_line uninstall-restart "Exit code: 3010"
"$WINE_RUN" reg query "$Pending" /v PendingFileRenameOperations > "$T/pending.txt" 2>&1 || true
for item in "$Late/Held Z.dll" "$Late"; do
  grep -qF "$(win "$item")\\0" "$T/pending.txt" || { cat "$T/pending.txt"; fail "uninstall at restart: no pending rename of $item"; }
done
release
vanishes 30 "$Dest"
[ ! -e "$Vst/Held A.dll" ] && [ ! -e "$Vst/Held M.dll" ] || fail "uninstall at restart: the other plug-ins stayed"
echo "ok: Uninst.exe /S, a plug-in that cannot be removed: exit code 3010, removed at restart"

[ -z "$skipped" ] || exit 77
echo "held files: all checks passed"

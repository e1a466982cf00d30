#!/bin/bash
# Setup.exe /S as a deployment tool runs it, watched by window_watch: no
# window may open. A bundle installed with an answer for every question,
# checked in files, registry, links, registration and log, and removed by
# Uninst.exe /S; then the refused runs, a row each: exit code, the log's
# error line, no window and nothing changed.
# Usage: silent_install_test.sh WINE_RUN SETUP_EXE MKSETUP WINDOW_WATCH SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 WATCH=$4 SAMPLE=$5
T=$(dirname "$WATCH")/silent-install
fresh "$T"
running= immutable=
trap '[ -z "$running" ] || pkill -P "$running" || true; [ -z "$immutable" ] || chattr -i "$immutable"' EXIT
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
C=$prefix/drive_c
Root=$C/Silent\ Test
Uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The test's keys, and the VST host's folder, which no row may rely on.
crlf >"$T/clean.reg" <<EOF2
REGEDIT4

[-HKEY_LOCAL_MACHINE\\Software\\Silent Test]
[-HKEY_CURRENT_USER\\Software\\Silent Test]
[-${Uninstall/HKLM/HKEY_LOCAL_MACHINE}\\Silent Collection]
[-${Uninstall/HKLM/HKEY_LOCAL_MACHINE}\\Silent Single 3.00]

[HKEY_LOCAL_MACHINE\\Software\\Vst]
"VstPluginsPath"=-
EOF2
"$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || fail "registry set-up failed"
rm -rf "$Root"
mkdir -p "$Root/Vst Plugins"

# product NAME VERSION [LINES...]: packs $T/NAME.exe from the sample's files;
# the lines follow [Setup]'s own keys.
product() {
  local name=$1 version=$2 dir=$T/$1
  shift 2
  mkdir -p "$dir/Main" "$dir/Echo" "$dir/Reverb" "$dir/Digi"
  {
    printf '[Setup]\nRegistryRoot=Software\\Silent Test\\%s\nDefaultFolder=Silent Test\\%s %%d\n' "$name" "$name"
    printf 'PersonalizeOwner=Owner\n'
    printf '%s\n' "$@"
  } | crlf >"$dir/Setup.ini"
  cp "$SAMPLE/Setup.lic" "$SAMPLE/Setup.jpg" "$dir/"
  cp "$SAMPLE/Main/Readme.txt" "$dir/Main/"
  plugin_dll "$dir/Echo/Echo.dll" "$SETUP" echo
  plugin_dll "$dir/Reverb/Reverb.dll" "$SETUP" reverb
  pe_stub "$dir/Digi/Silent.dpm" x86 dll  # RTAS plug-ins are 32-bit
  "$MKSETUP" build "$dir" -o "$T/$name.exe" --stub "$SETUP" --version "$version" >/dev/null \
    || fail "$name: packing failed"
}
pages='[Pages]\nVstPluginFolder=1\nPersonalization=1'
mkdir -p "$T/bundle"
printf 'Echo=1.00,Silent Echo\r\nReverb=1.00,Silent Reverb\r\n' >"$T/bundle/BundleInfo.ini"
product bundle 1.00 'ProductName=Silent Collection' 'IsBundle=1' \
  'BundleRegistryRoot=Software\Silent Test\Items' 'BundleItemName=Silent $BundleItem' \
  "$(printf "$pages")" 'DigiPluginFolder=1' \
  '[Components]' 'Main=$ProgramFolder' '$BundleItem=$VstPluginFolder' '$BundleItem=$Vst3PluginFolder' \
  'Digi=$DigiPluginFolder' \
  '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt,$ProductName Readme' \
  'Desktop=$ProgramFolder\Readme.txt,$ProductName Readme'
product single 3.00 'ProductName=Silent Single' "$(printf "$pages")" '[Components]' 'Main=$ProgramFolder'
# Packed without its picture, which is not beside it either: /S needs none.
rm "$T/single/Setup.jpg"
"$MKSETUP" build "$T/single" -o "$T/nopicture.exe" --stub "$SETUP" --version 3.00 --no-picture >/dev/null \
  || fail "nopicture: packing failed"

# silent NAME ARGUMENTS: NAME.exe ARGUMENTS with a log, under window_watch;
# rc is its exit code, $T/log.txt its log; fails when a window opened.
silent() {
  rm -f "$T/log.txt"
  rc=0
  "$WINE_RUN" "$WATCH" "$(win "$T/$1.exe") /LOG=$(win "$T/log.txt") $2" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  ! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "$1 $2 opened a window"; }
  [ ! -f "$T/log.txt" ] || { cp "$T/log.txt" "$T/log.raw"; log_text "$T/log.raw" >"$T/log.txt"; }
}
has_line() { grep -qxF "$1" "$T/log.txt" || { cat "$T/log.txt" >&2; fail "no log line: $1"; }; }

# The bundle, every question answered.
Dest='C:\Silent Test\My Collection'
silent bundle "/S /ITEMS=reverb \"/VST2=C:\\Silent Test\\Vst Plugins\" /VST3=0 /PROTOOLS=none \"/OWNER=Ann Lee\" /DESKTOP=0 /D=$Dest"
[ $rc = 0 ] || { cat "$T/log.txt" "$T/watch.err" >&2; fail "bundle: exit code $rc"; }
for line in "Destination folder: $Dest\\" 'VST 2 folder: C:\Silent Test\Vst Plugins' 'VST 3 folder: none' \
            'Pro Tools folder: none' 'Item: Reverb' "File $Dest\\Readme.txt" \
            'Key HKEY_CURRENT_USER\Software\Silent Test\bundle\1.0' 'Installation completed.'; do
  has_line "$line"
done
! grep -q '^Item: Echo$' "$T/log.txt" || fail "bundle: Echo was not asked for"
# Each line after the first begins with the time; the last is the exit code.
[ "$(sed 1d "$T/log.raw" | grep -cv '^\[20[0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\] ')" = 0 ] \
  || { cat "$T/log.raw" >&2; fail "bundle: a log line without its time"; }
[ "$(tail -n 1 "$T/log.txt")" = 'Exit code: 0' ] || fail "bundle: the log does not end with the exit code"
for f in "My Collection/Readme.txt" "My Collection/Uninst.exe" "Vst Plugins/Reverb.dll"; do
  [ -f "$Root/$f" ] || fail "bundle: not installed: $f"
done
[ ! -e "$Root/Vst Plugins/Echo.dll" ] || fail "bundle: Echo installed"
[ -z "$(find "$C" -iname 'Reverb.vst3' -o -iname 'Silent.dpm' | head -n 1)" ] || fail "bundle: VST 3 or Pro Tools files installed"
[ -n "$(find "$C/users" -path '*Start Menu*' -name 'Silent Collection Readme.lnk')" ] || fail "bundle: no Start-menu link"
[ -z "$(find "$C/users" -path '*Desktop*' -name 'Silent Collection Readme.lnk')" ] || fail "bundle: a desktop link"
"$WINE_RUN" reg query 'HKCU\Software\Silent Test\bundle\1.0' /v Owner 2>/dev/null | grep -q 'REG_SZ *Ann Lee' \
  || fail "bundle: the owner is not stored"
"$WINE_RUN" reg query "$Uninstall\\Silent Collection" /v UninstallString 2>/dev/null \
  | grep -qF "\"$Dest\\Uninst.exe\"" || fail "bundle: not in the uninstall list"

# state: the test's folder and keys, to show that a refused run changed nothing.
printf '@reg query "%s" /s\r\n' 'HKLM\Software\Silent Test' 'HKCU\Software\Silent Test' "$Uninstall" >"$T/registry.bat"
state() {
  (cd "$Root" && find . -printf '%p %s\n' | LC_ALL=C sort)
  "$WINE_RUN" cmd /c "$(win "$T/registry.bat")" 2>/dev/null | tr -d '\r' || true
}
# An earlier installation of Silent Single 2, in a folder of its own.
crlf >"$T/earlier.reg" <<'EOF2'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Silent Test\single\2.0]
"Location"="C:\\Silent Test\\Single 2\\"
"VersionString"="2.00"
EOF2
"$WINE_RUN" regedit /s "$(win "$T/earlier.reg")" >/dev/null 2>&1 || fail "registry set-up failed"
# A folder whose nine uninstaller names are taken by files of others.
mkdir -p "$Root/Full"
for n in '' 2 3 4 5 6 7 8 9; do printf 'not ours' >"$Root/Full/Uninst$n.exe"; done
cp "$T/single.exe" "$T/damaged.exe"
printf 'XXXX' | dd of="$T/damaged.exe" bs=1 seek=$(($(stat -c %s "$T/damaged.exe") - 64)) conv=notrunc 2>/dev/null
state >"$T/state.before"

# The refused runs: exit code | the log's error line ("-": no log) | installer | arguments.
while IFS='|' read -r code line name arguments; do
  [ -n "$code" ] || continue
  silent "$name" "$arguments"
  [ "$rc" = "$code" ] || { cat "$T/log.txt" "$T/watch.err" >&2 2>/dev/null; fail "$name $arguments: exit code $rc, wanted $code"; }
  if [ "$line" = - ]; then
    [ ! -e "$T/log.txt" ] || fail "$name $arguments: a log"
  else
    [ "$(tail -n 2 "$T/log.txt")" = "$line"$'\n'"Exit code: $code" ] \
      || { cat "$T/log.txt" >&2; fail "$name $arguments: wanted the error, then the exit code: $line"; }
  fi
  state | diff "$T/state.before" - >&2 || fail "$name $arguments: changed something"
  echo "$code: $name $arguments"
done <<'EOF2'
2|-|single|/S /X
2|-|single|/S /VST3=2 /VST2=none
2|-|single|/S /LOG=C:\Silent Test\No Folder\setup.log
3|Error: The folder 'C:\Silent Test\No Folder' does not exist. Please specify an existing folder.|single|/S "/VST2=C:\Silent Test\No Folder"
3|Error: The folder 'C:\Silent Test\No Folder' does not exist. Please specify an existing folder.|nopicture|/S "/VST2=C:\Silent Test\No Folder"
3|Error: Please enter your name first. Answer with /OWNER=name.|single|/S /VST2=none /OWNER=
3|Error: Could not create the folder 'Relative\'. Please specify a valid name.|single|/S /VST2=none /D=Relative
3|Error: The folder 'C:\Silent Test\Full\' holds no free uninstaller name. Please specify another folder.|single|/S /VST2=none /D=C:\Silent Test\Full
3|Error: No bundle item is named 'Chorus'.|bundle|/S /ITEMS=Echo,Chorus
3|Error: You need to install at least one item.|bundle|/S /ITEMS=
4|Error: The plug-in folder for /VST2 is not known. Answer with /VST2=folder or /VST2=none.|single|/S
4|Error: This folder already holds Silent Collection 1.00, another product with its own uninstaller. It is recommended to install Silent Single into a folder of its own. Are you sure you want to install it into this folder? /SHAREDFOLDER=1 answers Yes.|single|/S /VST2=none /D=C:\Silent Test\My Collection
4|Error: It is recommended to install this new version of Silent Single into a new folder to preserve your currently installed copy. Are you sure you want to overwrite your existing copy? /OVERWRITE=1 answers Yes.|single|/S /VST2=none /D=C:\Silent Test\Single 2
6|Error: The installer appears to be corrupted. Please download it again|damaged|/S /VST2=none
EOF2

# The log's file, through a row of single.exe runs refused with exit code
# 2 or 3: FILE as the log, what it held before and after the run.
# logged CODE FILE ARGUMENTS
logged() {
  rc=0
  "$WINE_RUN" "$WATCH" "$(win "$T/single.exe") \"/LOG=$(win "$2")\" $3" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  ! grep -q '^window ' "$T/watch.txt" || fail "$3 opened a window"
  [ "$rc" = "$1" ] || { cat "$T/watch.err" >&2; fail "log $2 $3: exit code $rc, wanted $1"; }
}
printf 'precious\r\n' >"$T/precious.txt"
printf 'Setup silent run log\r\nlinked\r\n' >"$T/other name.txt"
ln -f "$T/other name.txt" "$T/linked.log"
printf 'Setup silent run log\r\nearlier run\r\n' >"$T/earlier.log"
nofolder='"/VST2=C:\Silent Test\No Folder"'
# A refused command line writes no file, whatever the log would be.
logged 2 "$T/precious.txt" '/S /BOGUS'
logged 2 "$T/new.log" '/S /BOGUS'
[ ! -e "$T/new.log" ] || fail "a refused command line created its log"
# A file that is no log of Setup is kept, as is one with other names.
logged 2 "$T/precious.txt" "/S $nofolder"
[ "$(cat "$T/precious.txt")" = "$(printf 'precious\r')" ] || fail "a file that is no log was written"
logged 2 "$T/linked.log" "/S $nofolder"
grep -q '^linked' "$T/other name.txt" || fail "a log with another name was written"
# An earlier log is replaced.
logged 3 "$T/earlier.log" "/S $nofolder"
[ "$(head -n 1 "$T/earlier.log" | tr -d '\r')" = 'Setup silent run log' ] && ! grep -q 'earlier run' "$T/earlier.log" \
  && log_text "$T/earlier.log" | grep -q "^Error: The folder 'C:.Silent Test.No Folder' does not exist" \
  || { cat "$T/earlier.log" >&2; fail "an earlier log was not replaced"; }
# A full-width quote (U+FF02), which the ANSI code page lacks, is no quote:
# the line is refused, and no log is made at a name inside the value.
rm -f "$C/wf.log"
rc=0
"$WINE_RUN" "$T/single.exe" /S '/OWNER=Ann＂ /LOG=C:\wf.log' >"$T/watch.txt" 2>&1 || rc=$?
[ "$rc" = 2 ] || { cat "$T/watch.txt" >&2; fail "full-width quote: exit code $rc, wanted 2"; }
[ ! -e "$C/wf.log" ] || fail "full-width quote: it split the quoted value into options"
state | diff "$T/state.before" - >&2 || fail "the log's runs changed something"
echo "log files: refused line, other file, linked file kept; earlier log replaced"

# /? lists the options in a box, as does a line that needs /S, which ends with 2.
DRIVER=$(dirname "$WATCH")/ui_driver.exe
while IFS='|' read -r code first arguments; do
  "$WINE_RUN" "$T/single.exe" "$arguments" >/dev/null 2>&1 &
  running=$!
  "$WINE_RUN" "$DRIVER" wait-and-press --title Information --button OK --print-text >"$T/box.txt" 2>&1 \
    || { cat "$T/box.txt" >&2; fail "$arguments: no box"; }
  sed -i 's/\r$//' "$T/box.txt"
  rc=0
  ended "$running" 30 "$arguments: still running after its box" || rc=$?
  running=
  [ "$rc" = "$code" ] || fail "$arguments: exit code $rc, wanted $code"
  [ "$(head -n 1 "$T/box.txt")" = "$first" ] || { cat "$T/box.txt" >&2; fail "$arguments: wanted the box to begin: $first"; }
  grep -qF '/LOG=file: what was done, and any error' "$T/box.txt" || fail "$arguments: the box lists no options"
done <<'EOF2'
0|Setup.exe /S [options] [/D=folder]|/?
2|The options need /S.|/VST3=0
EOF2

# The bundle removed without asking: nothing of it stays.
silent_uninstall() { "$WINE_RUN" "$WATCH" "\"$Dest\\Uninst.exe\" /S" >"$T/watch.txt" 2>"$T/watch.err"; }
rc=0
silent_uninstall || rc=$?
! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "Uninst.exe /S opened a window"; }
[ $rc = 0 ] || fail "Uninst.exe /S: exit code $rc"
vanishes 30 "$Root/My Collection"
[ ! -e "$Root/Vst Plugins/Reverb.dll" ] || fail "Uninst.exe /S left Reverb.dll"
! "$WINE_RUN" reg query "$Uninstall\\Silent Collection" >/dev/null 2>&1 || fail "Uninst.exe /S left the registration"

# A folder whose name the OEM code page, in which cmd reads a batch at
# first, writes otherwise (É): Uninst.exe /S still leaves nothing. Its batch
# waits for Uninst.exe, here undeletable for a while, in the Windows
# folder's Temp, never in the user's, where the user's programs could
# rewrite it meanwhile.
Dest='C:\Silent Test\Écho'
silent single "/S /VST2=none /D=$Dest"
[ $rc = 0 ] || { cat "$T/log.txt" "$T/watch.err" >&2; fail "Écho: exit code $rc"; }
! grep -q '^Pro Tools folder' "$T/log.txt" || fail "single: a Pro Tools folder in the log of a product without RTAS"
if chattr +i "$Root/Écho/Uninst.exe" 2>/dev/null; then
  immutable=$Root/Écho/Uninst.exe
fi
rc=0
silent_uninstall || rc=$?
[ $rc = 0 ] || fail "Écho: Uninst.exe /S: exit code $rc"
if [ -n "$immutable" ]; then
  batch() { [ -n "$(find "$C/windows/temp" -maxdepth 1 -name 'Uninst-*.bat')" ]; }
  within 30 "Écho: no batch waits in the Windows folder's Temp" batch
  [ -z "$(find "$C/users" -name 'Uninst-*.bat')" ] || fail "Écho: a batch in the user's folders"
  chattr -i "$immutable"
  immutable=
else
  echo "SKIP: Écho: cannot make Uninst.exe undeletable here; the batch's folder is not checked"
fi
vanishes 30 "$Root/Écho"
"$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || true
rm -rf "$Root"
echo "silent install: all checks passed"

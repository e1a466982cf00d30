#!/bin/bash
# What an uninstall may remove, with the real Setup.exe and its Uninst.exe
# run silently under window_watch:
# - a planted uninstaller in the destination (a copy of Setup.exe marked as
#   uninstaller, its log naming files, a folder and keys of others) hands
#   nothing on to the installation that replaces it, and nothing of others
#   goes with the new uninstaller;
# - a replayed log whose lines no installation writes leaves what they name,
#   and the uninstaller's log names each;
# - a VST 2 folder that existed before stays, and the next installation
#   into it works;
# - two major versions in folders of their own: the plug-in files that both
#   installed stay until the second is removed, and the folder above both
#   goes with the last;
# - an item already gone counts as removed; a folder with the user's file
#   in it is the one item not removed, and the log names it.
# Usage: uninstall_boundaries_test.sh WINE_RUN SETUP_EXE MKSETUP WINDOW_WATCH SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 WATCH=$4 SAMPLE=$5
T=$(dirname "$WATCH")/uninstall-boundaries
fresh "$T"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
C=$prefix/drive_c
Root=$C/Boundary\ Test
Win='C:\Boundary Test'
Plugins="$Win\\Plugins"
Uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
common=$("$WINE_RUN" cmd /c echo %CommonProgramFiles% 2>/dev/null | tr -d '\r')
Vst3=$C/$(printf '%s' "${common#C:\\}" | tr '\\' /)/VST3

# What others own: files, a folder of files, a class, a service, the user's
# Control Panel settings, another product's entry.
victims='
[HKEY_CLASSES_ROOT\BoundaryVictimClass\shell]
[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\BoundaryVictimSvc]
"Start"=dword:00000004
[HKEY_CURRENT_USER\Control Panel\BoundaryVictimPrefs]
"Kept"="yes"
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Boundary Other]
"UninstallString"="\"C:\\Boundary Test\\Other\\Uninst.exe\""
'
victim_keys=('HKCR\BoundaryVictimClass\shell' 'HKLM\SYSTEM\CurrentControlSet\Services\BoundaryVictimSvc'
             'HKCU\Control Panel\BoundaryVictimPrefs' "$Uninstall\\Boundary Other")
clean() {
  {
    printf 'REGEDIT4\n\n'
    sed -n 's/^\[\(.*\)\]$/[-\1]/p' <<<"$victims"
    printf '[-HKEY_CLASSES_ROOT\\BoundaryVictimClass]\n'
    printf '[-HKEY_LOCAL_MACHINE\\Software\\Boundary Test]\n[-HKEY_CURRENT_USER\\Software\\Boundary Test]\n'
    printf '[-%s\\Boundary Echo 1.00]\n[-%s\\Boundary Echo 2.00]\n' "${Uninstall/HKLM/HKEY_LOCAL_MACHINE}" \
      "${Uninstall/HKLM/HKEY_LOCAL_MACHINE}"
  } | crlf >"$T/clean.reg"
  "$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || fail "registry clean-up failed"
  rm -rf "$Root" "$Vst3/Boundary Echo.vst3"
}
trap clean EXIT
clean
{ printf 'REGEDIT4\n'; printf '%s\n' "$victims"; } | crlf >"$T/victims.reg"
"$WINE_RUN" regedit /s "$(win "$T/victims.reg")" >/dev/null 2>&1 || fail "registry set-up failed"
mkdir -p "$Root/Victim" "$Root/Victim Dir" "$Root/Plugins"
printf 'keep' >"$Root/Victim/keep.txt"
printf 'keep' >"$Root/Victim Dir/a.txt"
victims_stay() {  # WHEN
  [ -f "$Root/Victim/keep.txt" ] && [ -f "$Root/Victim Dir/a.txt" ] || fail "$1: a victim file was deleted"
  for key in "${victim_keys[@]}"; do
    "$WINE_RUN" reg query "$key" >/dev/null 2>&1 || fail "$1: $key was deleted"
  done
}

# pack VERSION: $T/VERSION.exe, Boundary Echo with a readme, a manual in a
# folder of its own and a plug-in for VST 2 and VST 3.
for version in 1.00 2.00; do
  P=$T/product-$version
  mkdir -p "$P/Main/Docs" "$P/Vst"
  printf '%s\n' '[Setup]' 'ProductName=Boundary Echo' 'RegistryRoot=Software\Boundary Test\Echo' \
    'DefaultFolder=Boundary Test\Echo %d' '[Pages]' 'VstPluginFolder=1' \
    '[Components]' 'Main=$ProgramFolder' 'Vst=$VstPluginFolder' 'Vst=$Vst3PluginFolder' | crlf >"$P/Setup.ini"
  cp "$SAMPLE/Setup.lic" "$SAMPLE/Setup.jpg" "$P/"
  printf 'readme %s' "$version" >"$P/Main/Readme.txt"
  printf 'manual' >"$P/Main/Docs/Manual.txt"
  plugin_dll "$P/Vst/Boundary Echo.dll" "$SETUP" "plug-in $version"
  "$MKSETUP" build "$P" -o "$T/$version.exe" --stub "$SETUP" --version "$version" >/dev/null \
    || fail "$version: packing failed"
done

# plant FOLDER LOG_TEXT: FOLDER\Uninst.exe, a copy of Setup.exe marked as
# Boundary Echo's uninstaller, its log LOG_TEXT (a printf format), its data
# without checksum, as earlier releases wrote it.
plant() {
  local exe
  exe=$C/$(printf '%s' "${1#C:\\}" | tr '\\' /)/Uninst.exe
  mkdir -p "$(dirname "$exe")"
  { cat "$SETUP"; uninstall_record "$2" 'Boundary Echo'; } >"$exe"
  { le32 "$(stat -c %s "$SETUP")"; le32 1; } | dd of="$exe" bs=1 seek=48 conv=notrunc 2>/dev/null
}
# silent NAME COMMAND_LINE: runs it under window_watch with /LOG=$T/NAME.log;
# rc is its exit code, $T/NAME.txt its log. Fails when a window opened.
silent() {
  rc=0
  "$WINE_RUN" "$WATCH" "$2 /LOG=$(win "$T/$1.log")${3:+ $3}" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  ! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "$1 opened a window"; }
  log_text "$T/$1.log" >"$T/$1.txt" 2>/dev/null || : >"$T/$1.txt"
}
# install NAME VERSION FOLDER: Setup.exe /S of VERSION into FOLDER, with the
# VST 2 folder that existed before; must succeed.
install() {
  silent "$1" "$(win "$T/$2.exe") /S \"/VST2=$Plugins\"" "/D=$3"
  [ $rc = 0 ] || { cat "$T/$1.txt" "$T/watch.err" >&2; fail "$1: Setup.exe /S: exit code $rc"; }
}
# uninstall NAME FOLDER CODE: FOLDER\Uninst.exe /S must end with CODE; its
# batch file then deletes it.
uninstall() {
  silent "$1" "\"$2\\Uninst.exe\" /S"
  [ $rc = "$3" ] || { cat "$T/$1.txt" >&2; fail "$1: Uninst.exe /S: exit code $rc, wanted $3"; }
  vanishes 30 "$C/$(printf '%s' "${2#C:\\}" | tr '\\' /)/Uninst.exe"
}
# not_removed NAME: the lines of NAME's log that name an item not removed.
not_removed() { grep -E '^(Not removed|Passed over):' "$T/$1.txt" || true; }
listed() { "$WINE_RUN" reg query "$Uninstall\\$1" >/dev/null 2>&1; }

# A planted uninstaller in the destination: its log names what others own.
planted='FC:\\Boundary Test\\Victim\\keep.txt\r\nTC:\\Boundary Test\\Victim Dir\r\nCBoundaryVictimClass\\shell\r\n'
planted+='MSYSTEM\\CurrentControlSet\\Services\\BoundaryVictimSvc\r\nUControl Panel\\BoundaryVictimPrefs\r\n'
plant "$Win\\Planted" "$planted"
install planted-setup 1.00 "$Win\\Planted"
[ "$(grep -c '^Not carried: ' "$T/planted-setup.txt")" = 5 ] \
  || { cat "$T/planted-setup.txt" >&2; fail "planted: the log does not name the 5 lines left out"; }
grep -qxF 'Not carried: Key HKEY_CLASSES_ROOT\BoundaryVictimClass\shell' \
  "$T/planted-setup.txt" || fail "planted: the class line is not named as left out"
"$MKSETUP" list "$Root/Planted/Uninst.exe" >"$T/planted-list.txt" || fail "planted: mksetup list failed"
! grep -qi 'victim' "$T/planted-list.txt" || { cat "$T/planted-list.txt" >&2; fail "planted: lines carried"; }
# The user's note in the manual's folder: the one item not removed.
printf 'mine' >"$Root/Planted/Docs/Notes.txt"
uninstall planted-uninst "$Win\\Planted" 1
[ "$(not_removed planted-uninst)" = "Not removed: Folder $Win\\Planted\\Docs\\" ] \
  || { cat "$T/planted-uninst.txt" >&2; fail "planted: not the Docs folder alone named as not removed"; }
victims_stay "the planted uninstaller's successor"
[ ! -e "$Root/Planted/Readme.txt" ] && [ ! -e "$Root/Plugins/Boundary Echo.dll" ] || fail "planted: files left"
[ -d "$Root/Plugins" ] || fail "the VST 2 folder that existed before was removed"
[ -d "$Root/Planted" ] || fail "planted: the destination that existed before was removed"
echo "ok: a planted uninstaller hands nothing on; the VST 2 folder stays"

# A forged uninstaller replayed: it removes only what an installation writes
# in its own folder, and names the rest.
forged='TC:\\Boundary Test\\Victim Dir\r\nCBoundaryVictimClass\\shell\r\n'
forged+='MSYSTEM\\CurrentControlSet\\Services\\BoundaryVictimSvc\r\nUControl Panel\\BoundaryVictimPrefs\r\n'
forged+='M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Boundary Other\r\n'
forged+='TC:\\Boundary Test\\Forged\\Cache\r\nFC:\\Boundary Test\\Forged\\Gone.txt\r\n'
plant "$Win\\Forged" "$forged"
mkdir -p "$Root/Forged/Cache"
printf 'cached' >"$Root/Forged/Cache/a.tmp"
uninstall forged 'C:\Boundary Test\Forged' 1
refused='Passed over:'
cat >"$T/forged.want" <<EOF
$refused Key HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Boundary Other
$refused Key HKEY_CURRENT_USER\\Control Panel\\BoundaryVictimPrefs
$refused Key HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BoundaryVictimSvc
$refused Key HKEY_CLASSES_ROOT\\BoundaryVictimClass\\shell
$refused Folder $Win\\Victim Dir
EOF
not_removed forged | diff "$T/forged.want" - >&2 || fail "forged: not the lines no installation writes"
victims_stay "a forged uninstaller"
[ ! -e "$Root/Forged/Cache" ] || fail "forged: its own folder's files were not removed"
echo "ok: a forged log removes nothing of others and names what it leaves"

# Two major versions, each in a folder of its own below one that 1.00
# created, sharing the plug-in folders.
install major-1 1.00 "$Win\\Programs\\Echo 1"
install major-2 2.00 "$Win\\Programs\\Echo 2"
uninstall major-1-uninst "$Win\\Programs\\Echo 1" 0
grep -qxF "Kept: File $Plugins\\Boundary Echo.dll" "$T/major-1-uninst.txt" \
  && grep -qxF "Removed: File $Win\\Programs\\Echo 1\\Readme.txt" "$T/major-1-uninst.txt" \
  && [ "$(tail -n 1 "$T/major-1-uninst.txt")" = 'Exit code: 0' ] \
  || { cat "$T/major-1-uninst.txt" >&2; fail "major 1: the log does not say what was removed and what was kept"; }
for f in Plugins/Boundary\ Echo.dll; do
  [ "$(tail -c +4097 "$Root/$f")" = 'plug-in 2.00' ] || fail "removing 1.00 took 2.00's $f"
done
[ "$(tail -c +4097 "$Vst3/Boundary Echo.vst3")" = 'plug-in 2.00' ] || fail "removing 1.00 took 2.00's Boundary Echo.vst3"
listed 'Boundary Echo 2.00' && [ -f "$Root/Programs/Echo 2/Uninst.exe" ] || fail "2.00 is no longer installed"
vanishes 30 "$Root/Programs/Echo 1"
# A file deleted by hand counts as removed.
rm "$Root/Programs/Echo 2/Readme.txt"
uninstall major-2-uninst "$Win\\Programs\\Echo 2" 0
[ -z "$(not_removed major-2-uninst)" ] || fail "major 2: $(not_removed major-2-uninst)"
[ ! -e "$Root/Plugins/Boundary Echo.dll" ] && [ ! -e "$Vst3/Boundary Echo.vst3" ] || fail "major 2: plug-ins left"
vanishes 30 "$Root/Programs"
! listed 'Boundary Echo 2.00' || fail "major 2: still listed"
[ -d "$Root/Plugins" ] || fail "major 2: the VST 2 folder that existed before was removed"
install again 2.00 "$Win\\Programs\\Echo 2"
uninstall again-uninst "$Win\\Programs\\Echo 2" 0
echo "ok: two major versions share their plug-ins until the last is removed"
echo "uninstall boundaries: all checks passed"

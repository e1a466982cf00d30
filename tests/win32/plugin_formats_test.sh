#!/bin/bash
# Plug-in formats with the real installer program, run silently under
# window_watch:
# - an upgrade from a single-file VST 3 plug-in to a bundle of the same name
#   replaces the file by the bundle, copied as it is (its helper DLL keeps
#   its name), and the reverse replaces the bundle by the file; each
#   uninstall leaves nothing of either, and the hosts' VST3 folder stays;
# - with the 64-bit program: CLAP and AAX plug-ins land in their folders of
#   Common Files, and /CLAP=0 /AAX=0 leave them out; a 32-bit VST 3 bundle
#   lands in the 32-bit programs' Common Files with /X86=1 only.
# Usage: plugin_formats_test.sh WINE_RUN SETUP_EXE MKSETUP WINDOW_WATCH SAMPLE_DIR x86|x64
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 WATCH=$4 SAMPLE=$5 ARCH=$6
T=$(dirname "$WATCH")/plugin-formats
fresh "$T"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
C=$prefix/drive_c
Win='C:\Format Test'
common=$("$WINE_RUN" cmd /c echo %CommonProgramFiles% 2>/dev/null | tr -d '\r')
Common=$C/$(printf '%s' "${common#C:\\}" | tr '\\' /)
Vst3=$Common/VST3 Clap=$Common/CLAP Aax=$Common/Avid/Audio/Plug-Ins
common32=$("$WINE_RUN" cmd /c echo '%CommonProgramFiles(x86)%' 2>/dev/null | tr -d '\r')
Vst3x86=$C/$(printf '%s' "${common32#C:\\}" | tr '\\' /)/VST3
Name='Format Echo'
Bundle=$Vst3/$Name.vst3
case $ARCH in x86) folder=x86-win ;; *) folder=x86_64-win ;; esac

clean() {
  printf 'REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\Software\\Format Test]\n[-HKEY_CURRENT_USER\\Software\\Format Test]\n' \
    | crlf >"$T/clean.reg"
  "$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || fail "registry clean-up failed"
  rm -rf "$C/Format Test" "$Bundle" "$Clap/$Name.clap" "$Aax/$Name.aaxplugin" "$Vst3x86/$Name.vst3"
}
trap clean EXIT
clean
mkdir -p "$Vst3"

# pack VERSION single|bundle: $T/VERSION.exe, with the VST 3 plug-in as a
# single file (a .dll that lands as .vst3) or as a bundle; for x64 also a
# CLAP plug-in and an AAX bundle.
pack() {
  local P=$T/product-$1 B
  rm -rf "$P"
  mkdir -p "$P/Main" "$P/Vst3"
  {
    printf '%s\n' '[Setup]' "ProductName=$Name" 'RegistryRoot=Software\Format Test\Echo' \
      'DefaultFolder=Format Test\Echo %d' '[Components]' 'Main=$ProgramFolder' 'Vst3=$Vst3PluginFolder'
    [ "$ARCH" = x86 ] || printf '%s\n' 'Clap=$ClapPluginFolder' 'Aax=$AaxPluginFolder' 'Vst3x86=$Vst3PluginFolder32'
  } | crlf >"$P/Setup.ini"
  cp "$SAMPLE/Setup.lic" "$SAMPLE/Setup.jpg" "$P/"
  printf 'readme %s' "$1" >"$P/Main/Readme.txt"
  if [ "$2" = single ]; then
    pe_stub "$P/Vst3/$Name.dll" "$ARCH" dll
  else
    B=$P/Vst3/$Name.vst3/Contents
    mkdir -p "$B/$folder" "$B/Resources"
    pe_stub "$B/$folder/$Name.vst3" "$ARCH" dll
    pe_stub "$B/Resources/helper.dll" "$ARCH" dll
    printf '{}' >"$B/moduleinfo.json"
  fi
  if [ "$ARCH" != x86 ]; then
    mkdir -p "$P/Clap" "$P/Aax/$Name.aaxplugin/Contents/x64" "$P/Vst3x86/$Name.vst3/Contents/x86-win"
    pe_stub "$P/Vst3x86/$Name.vst3/Contents/x86-win/$Name.vst3" x86 dll
    pe_stub "$P/Clap/$Name.clap" x64 dll
    pe_stub "$P/Aax/$Name.aaxplugin/Contents/x64/$Name.aaxplugin" x64 dll
  fi
  "$MKSETUP" build "$P" -o "$T/$1.exe" --arch "$ARCH" --stub "$SETUP" --version "$1" >"$T/pack-$1.txt" 2>&1 \
    || { cat "$T/pack-$1.txt" >&2; fail "$1: packing failed"; }
}
pack 1.00 single
pack 1.10 bundle

# silent NAME COMMAND_LINE [LAST]: runs it under window_watch with
# /LOG=$T/NAME.log, then LAST (/D= takes the rest of the line); it must end
# with 0 and open no window.
silent() {
  local rc=0
  "$WINE_RUN" "$WATCH" "$2 /LOG=$(win "$T/$1.log")${3:+ $3}" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  ! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "$1 opened a window"; }
  [ $rc = 0 ] || { tr -d '\r' <"$T/$1.log" >&2 || true; cat "$T/watch.err" >&2; fail "$1: exit code $rc"; }
}
install() { silent "$1" "$(win "$T/$2.exe") /S${3:+ $3}" "/D=$Win"; }
uninstall() {
  silent "$1" "\"$Win\\Uninst.exe\" /S"
  vanishes 30 "$C/Format Test/Uninst.exe"
}
is_single() { [ -f "$Bundle" ] || fail "$1: $Bundle is no single file"; }
is_bundle() {
  [ -f "$Bundle/Contents/$folder/$Name.vst3" ] && [ -f "$Bundle/Contents/Resources/helper.dll" ] \
    && [ -f "$Bundle/Contents/moduleinfo.json" ] || { find "$Vst3" >&2; fail "$1: the bundle is not there as packed"; }
}
nothing_left() {
  [ ! -e "$Bundle" ] || { find "$Bundle" >&2; fail "$1: the VST 3 plug-in stayed"; }
  [ -d "$Vst3" ] || fail "$1: the hosts' VST3 folder was removed"
  [ ! -e "$Clap/$Name.clap" ] && [ ! -e "$Aax/$Name.aaxplugin" ] || fail "$1: a CLAP or AAX plug-in stayed"
}

install single 1.00
is_single "1.00"
install bundle 1.10
is_bundle "1.10 over 1.00"
uninstall bundle-uninst
nothing_left "1.10's uninstaller"
echo "ok: a single-file VST 3 plug-in is replaced by its bundle, copied as it is"

install bundle-first 1.10
install single-again 1.00 /DOWNGRADE=1
is_single "1.00 over 1.10"
[ ! -e "$Vst3/$Name.vst3/Contents" ] || fail "1.00 over 1.10: the bundle stayed"
uninstall single-uninst
nothing_left "1.00's uninstaller"
echo "ok: a bundle is replaced by a single file of the same name"

if [ "$ARCH" != x86 ]; then
  install modern 1.10
  [ -f "$Clap/$Name.clap" ] || fail "no CLAP plug-in in $Clap"
  [ -f "$Aax/$Name.aaxplugin/Contents/x64/$Name.aaxplugin" ] || fail "no AAX bundle in $Aax"
  log_text "$T/modern.log" | grep -qxF "CLAP folder: ${common}\\CLAP" || fail "the log names no CLAP folder"
  uninstall modern-uninst
  nothing_left "the modern formats' uninstaller"
  [ ! -e "$Vst3x86/$Name.vst3" ] || fail "a 32-bit plug-in installed without /X86=1"
  install formats-off 1.10 "/CLAP=0 /AAX=0"
  is_bundle "/CLAP=0 /AAX=0"
  [ ! -e "$Clap/$Name.clap" ] && [ ! -e "$Aax/$Name.aaxplugin" ] || fail "/CLAP=0 /AAX=0 installed them"
  uninstall formats-off-uninst
  nothing_left "/CLAP=0 /AAX=0's uninstaller"
  echo "ok: CLAP and AAX plug-ins land in their folders, and each can be turned off"
  install x86 1.10 /X86=1
  [ -f "$Vst3x86/$Name.vst3/Contents/x86-win/$Name.vst3" ] || fail "/X86=1: no 32-bit VST 3 bundle in $Vst3x86"
  is_bundle "/X86=1"
  uninstall x86-uninst
  nothing_left "/X86=1's uninstaller"
  [ ! -e "$Vst3x86/$Name.vst3" ] && [ -d "$Vst3x86" ] || fail "/X86=1's uninstaller: the 32-bit bundle stayed, or the 32-bit hosts' VST3 folder went"
  echo "ok: 32-bit plug-ins from the 64-bit installer with /X86=1 only"
fi
echo "plug-in formats: all checks passed"

#!/bin/bash
# The sample of today's formats, Brindle Chorus, with the 64-bit installer:
# /S puts its VST 3 bundle, CLAP plug-in and AAX bundle (each the demo
# plug-in) where the hosts look, and Uninst.exe /S removes them while the
# hosts' folders stay; in the wizard the user turns CLAP and AAX off on the
# Plugin Formats page, which only the VST 3 bundle installs, and the next
# run of the wizard offers the same choice again (cancelled, it ends with
# 1602, seen as 66 by a Unix process).
# Usage: chorus_sample_test.sh WINE_RUN SAMPLE_SETUP DEMO_PLUGIN UI_DRIVER
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 DEMO=$3 DRIVER=$4
T=$(dirname "$DRIVER")/chorus-sample
fresh "$T"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
C=$prefix/drive_c
common=$("$WINE_RUN" cmd /c echo %CommonProgramFiles% 2>/dev/null | tr -d '\r')
Common=$C/$(printf '%s' "${common#C:\\}" | tr '\\' /)
Programs=$("$WINE_RUN" cmd /c echo %ProgramFiles% 2>/dev/null | tr -d '\r')
Dest=$Programs'\Brindle\Chorus 1'
Vst3="$Common/VST3/Brindle Chorus.vst3/Contents/x86_64-win/Brindle Chorus.vst3"
Clap="$Common/CLAP/Brindle Chorus.clap"
Aax="$Common/Avid/Audio/Plug-Ins/Brindle Chorus.aaxplugin/Contents/x64/Brindle Chorus.aaxplugin"

running=
# What an earlier run that failed may have left; its formats chosen would
# start this one.
clean() {
  [ -z "$running" ] || pkill -P "$running" || true
  printf 'REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\Software\\Brindle\\Chorus]\n[-HKEY_CURRENT_USER\\Software\\Brindle\\Chorus]\n%s\n' \
    '[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Chorus 1.00]' \
    | crlf >"$T/clean.reg"
  "$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || true
  rm -rf "$C/$(printf '%s' "${Dest#C:\\}" | tr '\\' /)" "$Common/VST3/Brindle Chorus.vst3" \
    "$Common/CLAP/Brindle Chorus.clap" "$Common/Avid/Audio/Plug-Ins/Brindle Chorus.aaxplugin"
}
trap clean EXIT
clean

installed() {  # WHAT [vst3 clap aax]: each named format there as the demo plug-in, the others not
  local file
  for format in vst3 clap aax; do
    case $format in vst3) file=$Vst3 ;; clap) file=$Clap ;; aax) file=$Aax ;; esac
    case " ${*:2} " in
    *" $format "*) cmp -s "$DEMO" "$file" || fail "$1: no $format plug-in at $file" ;;
    *) [ ! -e "$file" ] || fail "$1: a $format plug-in at $file" ;;
    esac
  done
}
uninstall() {  # WHAT
  local rc=0
  "$WINE_RUN" "$Dest\\Uninst.exe" /S || rc=$?
  [ $rc = 0 ] || fail "$1: Uninst.exe /S ended with $rc"
  vanishes 30 "$C/$(printf '%s' "${Dest#C:\\}" | tr '\\' /)/Uninst.exe"
  installed "$1"
  for folder in VST3 CLAP Avid/Audio/Plug-Ins; do
    [ -d "$Common/$folder" ] || fail "$1: the hosts' folder $folder was removed"
  done
  [ ! -e "$Common/VST3/Brindle Chorus.vst3" ] && [ ! -e "$Common/Avid/Audio/Plug-Ins/Brindle Chorus.aaxplugin" ] \
    || fail "$1: a bundle's folders stayed"
}

rc=0
"$WINE_RUN" "$SETUP" /S || rc=$?
[ $rc = 0 ] || fail "Setup.exe /S ended with $rc"
installed "/S" vst3 clap aax
uninstall "/S, then Uninst.exe /S"
echo "ok: /S puts the VST 3 bundle, the CLAP plug-in and the AAX bundle where the hosts look"

# wizard NAME CODE STEPS...: Setup's wizard worked by the driver, ending with
# exit code CODE (its low 8 bits); $T/NAME.txt has what the driver printed.
wizard() {
  local name=$1 code=$2 title='Brindle Chorus Setup' rc=0
  shift 2
  "$WINE_RUN" "$SETUP" >"$T/$name.setup" 2>&1 &
  running=$!
  "$WINE_RUN" "$DRIVER" page --title "$title" --heading "Welcome to Brindle Chorus Setup" \
    --then click --title "$title" --button "&Next >" \
    --then page --title "$title" --heading "License Agreement" \
    --then click --title "$title" --button "&Yes" \
    --then page --title "$title" --heading "Plugin Formats" --print "$@" >"$T/$name.out" 2>&1 \
    || { cat "$T/$name.out" >&2; fail "$name: the driver failed"; }
  ended_last 30 || rc=$?
  [ $rc = "$code" ] || fail "$name: Setup's exit code $rc, wanted $code"
  tr -d '\r' <"$T/$name.out" >"$T/$name.txt"
}
boxes() { grep '^check ' "$T/$1.txt" | head -n 3 | tr '\n' '|'; }

title='Brindle Chorus Setup'
wizard turn-off 0 \
  --then click --title "$title" --button "&CLAP" \
  --then click --title "$title" --button "&AAX (Pro Tools)" \
  --then click --title "$title" --button "&Next >" \
  --then page --title "$title" --heading "Destination Folder" \
  --then click --title "$title" --button "&Next >" \
  --then page --title "$title" --heading "Create Shortcuts" \
  --then click --title "$title" --button "&Install" \
  --then page --title "$title" --heading "Installation Completed" \
  --then click --title "$title" --button "Show &Readme.txt" \
  --then click --title "$title" --button "&Finish"
[ "$(boxes turn-off)" = "check [x] &VST 3|check [x] &CLAP|check [x] &AAX (Pro Tools)|" ] \
  || { cat "$T/turn-off.txt" >&2; fail "the Plugin Formats page offers not each format, turned on"; }
installed "the wizard with CLAP and AAX turned off" vst3

wizard again 66 --then click --title "$title" --button Cancel \
  --then wait-and-press --title Confirm --button "&Yes"
[ "$(boxes again)" = "check [x] &VST 3|check [ ] &CLAP|check [ ] &AAX (Pro Tools)|" ] \
  || { cat "$T/again.txt" >&2; fail "the next run does not offer the formats chosen before"; }
uninstall "the wizard's installation"
echo "ok: the wizard's Plugin Formats page turns formats off, and the next run keeps the choice"
echo "chorus sample: all checks passed"

#!/bin/bash
# Installing a product and uninstalling it again leaves the Wine prefix as it
# was: a snapshot of drive_c (every file with its size and MD5) and of the
# HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER hives is taken before the first
# installation and after Uninst.exe, answered through the UI driver, and its
# batch file have ended. The real Setup.exe is walked through its wizard with
# the answers it proposes; in the case "silent" it installs with /S and
# Uninst.exe removes with /S, watched by window_watch (beside the UI
# driver): neither may open a window. What may differ is listed per case below, with the
# reason; anything else is a leftover, or something the run took away.
# Usage: clean_uninstall_test.sh WINE_RUN SETUP_EXE SAMPLE_SETUP SAMPLE_PRODUCT MKSETUP UI_DRIVER CALL_LIBRARY [CASES]
# CASES, such as "single bundle": the cases to run (default: all).
# SNAPSHOT_KEYS in the environment: the registry keys the snapshots take
# (default: the whole of HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER; exporting
# them takes minutes under an emulated CPU).
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 SAMPLE_SETUP=$3 SAMPLE=$4 MKSETUP=$5 DRIVER=$6 CALL_LIBRARY=$7 CASES=${8:-}
T=$(dirname "$DRIVER")/clean-uninstall
fresh "$T"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
[ -d "$prefix/drive_c" ] || fail "no Wine prefix named in $WINE_RUN"
C=$prefix/drive_c
# The Program Files folder of programs of the installer's word size: for a
# 32-bit one in a 64-bit prefix (WoW64, as on 64-bit Windows) "Program Files
# (x86)", with its settings in the registry's 32-bit view.
Programs=$("$WINE_RUN" cmd /c echo %ProgramFiles% 2>/dev/null | tr -d '\r' | sed -n 's/^C:\\//p')
[ -n "$Programs" ] || fail "no Program Files folder in $prefix"
wow64=
[ "$Programs" = "Program Files" ] || wow64=1
P=$C/$Programs

# What may differ after the uninstallation, a line per pattern: the case (or
# * for every case), "left" or "gone", and an extended regular expression that
# the whole snapshot line (below) must match. A folder or key that holds an
# allowed leftover may stay with it.
allowed='
* left key HKEY_(LOCAL_MACHINE|CURRENT_USER)\\Software\\Brindle(\\[^\\]+)?
* left dir /PROGRAMS/Common Files/VST3
bundle left (key|value) HKEY_(LOCAL_MACHINE|CURRENT_USER)\\Software\\Brindle\\Bundle Items\\.*
bundle left file /PROGRAMS/Brindle/Collection 1/called\.txt .*
'
# PROGRAMS stands for the installer's Program Files folder.
# Why:
# - The install log names the version key (Software\Brindle\Echo\2.0), which
#   goes with its subkeys; the keys above it stay, empty.
# - Item-pass registry settings go below BundleRegistryRoot, which the log
#   never names: they stay for the items' next installation.
# - Whatever a [CallLibraries] entry point creates is not logged; here the
#   test library's note beside itself, which keeps its folders.
# - The VST 3 folder is the hosts': once Setup has created it (in a fresh
#   prefix, the first case does), it stays.
# Nothing may go: every folder that existed before holds a file of its own.

# Snapshot lines, below drive_c with "/" as separator, and as regedit
# exports the registry (it writes no time stamps, so nothing needs
# normalising):
#   dir PATH | file PATH SIZE MD5 | key KEY | value KEY<TAB>NAME=DATA
# Left out, as Wine writes them whatever program runs:
# - HKLM\Hardware, and Enum, Hardware Profiles and Control\Class,
#   DeviceClasses, Video and ServiceCurrent below
#   HKLM\System\CurrentControlSet: the display driver's records of adapter
#   and monitor, with a time stamp, renewed when the first window of a
#   session opens. Windows rebuilds HKLM\Hardware at every start.
# - HKCU\Console: the console's defaults, written when the first console
#   program runs (the uninstaller's batch file); Windows comes with them.
# - HKCU\Software\Wine: Wine's own settings and the system parameters it
#   keeps for the session.
running=
trap '[ -z "$running" ] || pkill -P "$running" || true; restore_env' EXIT

snapshot() {  # FILE
  {
    (cd "$C" && find . -mindepth 1 -type d -printf 'dir /%P\n')
    # One md5sum for many files: a process per file is slow under emulation.
    (cd "$C" && find . -type f -printf 'size %s %P\n' && find . -type f -print0 | xargs -0 -r md5sum \
      | sed 's|^\([0-9a-f]*\)  \./|sum \1 |') | awk '
      { path = substr($0, length($1) + length($2) + 3) }
      $1 == "size" { size[path] = $2 }
      $1 == "sum" { sum[path] = $2 }
      END { for (path in size) print "file /" path " " size[path] " " sum[path] }'
    for hive in ${SNAPSHOT_KEYS:-HKEY_LOCAL_MACHINE HKEY_CURRENT_USER}; do
      rm -f "$T/hive.reg"
      "$WINE_RUN" regedit /E "$(win "$T/hive.reg")" "$hive" >/dev/null 2>&1 && [ -s "$T/hive.reg" ] \
        || fail "could not export $hive"
      iconv -f UTF-16 -t UTF-8 "$T/hive.reg" | tr -d '\r' | awk '
        /^\[.*\]$/ {
          key = substr($0, 2, length($0) - 2)
          skip = key ~ /^HKEY_LOCAL_MACHINE\\Hardware(\\|$)/ \
            || key ~ /^HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\(Control\\(Class|DeviceClasses|Video|ServiceCurrent)|Enum|Hardware Profiles)(\\|$)/ \
            || key ~ /^HKEY_CURRENT_USER\\(Console|Software\\Wine)(\\|$)/
          if (!skip) print "key " key
          next
        }
        skip || key == "" || $0 == "" { next }
        { s = $0; if (line != "") sub(/^ +/, "", s); line = line s }
        /\\$/ { sub(/\\$/, "", line); next }   # a hex value goes on on the next line
        { print "value " key "\t" line; line = "" }'
    done
  } | LC_ALL=C sort >"$1"
}

# compare CASE: fails with the differences between before and after that no
# allowed pattern of CASE explains.
compare() {
  local case=$1 line
  {
    LC_ALL=C comm -13 "$T/$case.before" "$T/$case.after" | sed 's/^/left /'
    LC_ALL=C comm -23 "$T/$case.before" "$T/$case.after" | sed 's/^/gone /'
  } >"$T/$case.diff"
  local programs
  programs=$(sed 's/[()]/\\&/g' <<<"$Programs")
  while read -r c kind pattern; do
    case $c in "$case" | "*") echo "^$kind ${pattern//PROGRAMS/$programs}\$" ;; esac
  done <<<"$allowed" >"$T/$case.allowed"
  grep -E -f "$T/$case.allowed" "$T/$case.diff" >"$T/$case.explained" || true
  grep -v -x -F -f "$T/$case.explained" "$T/$case.diff" | while IFS= read -r line; do
    case $line in
    "left dir "*) grep -q -F "left file ${line#left dir }/" "$T/$case.explained" && continue ;;
    "left key "*) grep -q -F -e "left key ${line#left key }\\" -e "left value ${line#left key }\\" \
                    "$T/$case.explained" && continue ;;
    esac
    echo "$line"
  done >"$T/$case.unexplained" || true
  [ ! -s "$T/$case.unexplained" ] || { cat "$T/$case.unexplained" >&2; fail "$case: the prefix is not as before"; }
}

drive() {  # STEPS...: what the driver prints for them (LF line ends)
  local rc=0
  "$WINE_RUN" "$DRIVER" "$@" >"$T/step.txt" 2>>"$T/driver.log" || rc=$?
  [ $rc = 0 ] || { tail -n 2 "$T/driver.log" >&2; echo "the driver ended with exit code $rc" >&2; return 1; }
  tr -d '\r' <"$T/step.txt"
}

# walk_install SETUP_EXE [VST_FOLDER]: walks its wizard from Welcome to
# Finish, taking every proposed answer but the VST 2 folder when one is
# given, with the readme and the product left unopened. Sets dest to the
# destination folder.
walk_install() {
  "$WINE_RUN" "$1" >"$T/setup.out" 2>&1 &
  running=$!
  local window=(--title-suffix " Setup") heading= timeout=60000 state page button
  dest=
  while :; do
    state=$(drive look "${window[@]}" --not-heading "$heading" --timeout-ms $timeout) \
      || fail "$1: no page after \"$heading\""
    window=(--title "$(sed -n '1s/^window //p' <<<"$state")") timeout=20000
    ! grep -q '^message ' <<<"$state" || fail "$1, after \"$heading\": $(sed 1d <<<"$state")"
    heading=$(sed -n '2s/^heading //p' <<<"$state")
    page=$(sed 1,2d <<<"$state")
    case $heading in
    "Destination Folder") dest=$(sed -n 's/^edit //p' <<<"$page" | head -n 1) ;;
    "VST Plugin Installation")
      [ -z "${2:-}" ] || drive type "${window[@]}" --text "$2" >/dev/null || fail "could not type $2" ;;
    "Installation Completed")
      while IFS= read -r box; do
        drive click "${window[@]}" --button "$box" >/dev/null || fail "could not untick $box"
      done < <(sed -n 's/^check \[x\] //p' <<<"$page") ;;
    esac
    button=
    for caption in "&Install" "&Finish" "&Yes" "&Next >"; do
      grep -qxF "button $caption" <<<"$page" && { button=$caption; break; }
    done
    [ -n "$button" ] || fail "\"$heading\" has no button to go on with"
    drive click "${window[@]}" --button "$button" >/dev/null || fail "could not click $button on \"$heading\""
    case $button in
    "&Install") heading="Copying Files" timeout=600000 ;;
    "&Finish") break ;;
    esac
  done
  ended_last 30 || fail "$1: exit code $?"
  [ -n "$dest" ] || fail "$1: no Destination Folder page"
  dest=${dest%\\}
}

WATCH=$(dirname "$DRIVER")/window_watch.exe
# watched COMMAND_LINE: runs it under window_watch; fails when it opened a
# window or ended with another code than 0.
watched() {
  local rc=0
  "$WINE_RUN" "$WATCH" "$1" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  [ $rc = 0 ] || { cat "$T/watch.txt" "$T/watch.err" >&2; fail "$1: exit code $rc"; }
  ! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "$1 opened a window"; }
}

# silent_install SETUP_EXE: Setup.exe /S with a log; sets dest to the
# destination folder that the log names.
silent_install() {
  local log=$T/silent-setup.log
  watched "$(win "$1") /S /LOG=$(win "$log")"
  log_text "$log" >"$T/silent-setup.txt"
  grep -qx 'Installation completed.' "$T/silent-setup.txt" || fail "$1 /S: the log does not end the run"
  grep -q '^File .*\\Readme.txt$' "$T/silent-setup.txt" || fail "$1 /S: the log names no file written"
  dest=$(sed -n 's/^Destination folder: //p' "$T/silent-setup.txt")
  dest=${dest%\\}
  [ -n "$dest" ] || fail "$1 /S: no destination in the log"
}

unix_path() { printf '%s/%s' "$C" "${1:3}" | tr '\\' /; }

# uninstall FOLDER: runs FOLDER\Uninst.exe, answers Yes, and waits until its
# batch file has deleted it and itself.
uninstall() {
  local exe=$1\\Uninst.exe
  [ -f "$(unix_path "$exe")" ] || fail "no $exe"
  "$WINE_RUN" "$exe" >"$T/uninst.out" 2>&1 &
  running=$!
  drive wait-and-press --title Confirm --button "&Yes" \
    --then wait-and-press --title Information --button OK --print-text >"$T/uninst.txt" \
    || fail "$exe did not ask and report"
  ended_last 30 || fail "$exe: exit code $?"
  [ "$(cat "$T/uninst.txt")" = "Uninstallation successfully completed." ] || fail "$exe: $(cat "$T/uninst.txt")"
  within 30 "the batch file did not end within 30 s" batch_ended "$exe"
}
silent_uninstall() {  # FOLDER: FOLDER\Uninst.exe /S, then as uninstall
  local exe=$1\\Uninst.exe
  [ -f "$(unix_path "$exe")" ] || fail "no $exe"
  watched "\"$exe\" /S"
  within 30 "the batch file did not end within 30 s" batch_ended "$exe"
}
batch_ended() {  # UNINST_EXE: deleted, and no batch file is left
  [ ! -e "$(unix_path "$1")" ] && [ -z "$(find "$C" -iname 'Uninst-*.bat' -print -quit)" ]
}

# The machine of a user with a VST host and Pro Tools: plug-in folders that
# hold plug-ins of other makers, and the host's registry value. They belong
# to the snapshot; the registry value is restored at the end.
vst_key='HKLM\Software\Vst'
old_vst=$("$WINE_RUN" reg query "$vst_key" /v VstPluginsPath 2>/dev/null | tr -d '\r' \
  | sed -n 's/^ *VstPluginsPath *REG_SZ *//p') || true
Vst=$C/Program\ Files/Vstplugins Digi=$P/Common\ Files/Digidesign Typed=$C/Plug-ins
restore_env() {
  rm -rf "$Vst" "$Digi" "$Typed"
  if [ -n "$old_vst" ]; then
    "$WINE_RUN" reg add "$vst_key" /v VstPluginsPath /d "$old_vst" /f >/dev/null 2>&1 || true
  else
    "$WINE_RUN" reg delete "$vst_key" /v VstPluginsPath /f >/dev/null 2>&1 || true
  fi
}
mkdir -p "$Vst" "$Digi/DAE/Plug-Ins" "$Typed"
printf 'other plug-in' >"$Vst/Other Maker.dll"
printf 'other plug-in' >"$Typed/Other Maker.dll"
printf 'other plug-in' >"$Digi/DAE/Plug-Ins/Other Maker.dpm"
"$WINE_RUN" reg add "$vst_key" /v VstPluginsPath /d 'C:\Program Files\Vstplugins' /f >/dev/null 2>&1 \
  || fail "could not set the VST 2 folder"

# apps_entry_check: the values of the uninstall entry of $dest that Apps &
# features shows and deployment tools read, and Wine's list of programs.
apps_entry_check() {
  local values name folder
  values=$("$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null \
    | tr -d '\r' | UNINST="\"$dest\\Uninst.exe\"" awk -v RS= 'index($0, "UninstallString    REG_SZ    " ENVIRON["UNINST"])')
  name=$(sed -n 's/^ *DisplayName *REG_SZ *//p' <<<"$values")
  folder=$(sed 's/[\\.()]/\\&/g' <<<"$dest")  # as a regular expression
  while IFS= read -r want; do
    grep -qxE " *$want" <<<"$values" || { echo "$values" >&2; fail "$case: the entry lacks $want"; }
  done <<EOF
QuietUninstallString +REG_SZ +"$folder\\\\Uninst\.exe" /S
DisplayIcon +REG_SZ +$folder\\\\Uninst\.exe
InstallLocation +REG_SZ +$folder\\\\
DisplayVersion +REG_SZ +[0-9]+\.[0-9]+
Publisher +REG_SZ +Brindle Audio
EstimatedSize +REG_DWORD +0x[1-9a-f][0-9a-f]*
NoModify +REG_DWORD +0x1
NoRepair +REG_DWORD +0x1
EOF
  "$WINE_RUN" uninstaller --list 2>/dev/null | tr -d '\r' | grep -qF "|||$name" \
    || fail "$case: Wine's list of programs lacks $name"
}

# stage NAME [SED_SCRIPT]: a copy of the sample product in $T/NAME/product,
# its Setup.ini edited by SED_SCRIPT. pack NAME VERSION: $T/NAME/Setup.exe.
stage() {
  mkdir -p "$T/$1"
  cp -r "$SAMPLE" "$T/$1/product"
  [ -z "${2:-}" ] || sed -i -e "$2" "$T/$1/product/Setup.ini"
}
pack() {
  "$MKSETUP" build "$T/$1/product" -o "$T/$1/Setup.exe" --stub "$SETUP" --version "$2" >/dev/null \
    || fail "$1: packing failed"
}

# A bundle of two items of the sample: each item's plug-ins also in folders
# of their own, settings below the bundle's key, and a library that the run
# calls.
stage bundle '
s/^ProductName=.*/ProductName=Brindle Collection/
s/^RegistryRoot=.*/RegistryRoot=Software\\Brindle\\Collection/
s/^DefaultFolder=.*/DefaultFolder=Brindle\\Collection %d\
IsBundle=1\
BundleRegistryRoot=Software\\Brindle\\Bundle Items\
BundleItemName=Brindle $BundleItem\
BundleSelectHeading=Choose the plug-ins/
/^\[Components\]/a\
Lib=$ProgramFolder\
Vst=$ProgramFolder\\$BundleItem\
VstX=$Vst3ProgramFolder\\$BundleItemProductName
/^\[GlobalRegistrySettings\]/i\
[RegistrySettings]\
$BundleItem\\Location=$ProgramFolder\\$BundleItem\
$BundleItem\\Presets=#3\
[CallLibraries]\
Initialize=$ProgramFolder\\call_library.dll
/^\[GlobalRegistrySettings\]/a\
$BundleItem\\Name=$BundleItemProductName'
mkdir -p "$T/bundle/product/Lib"
cp "$CALL_LIBRARY" "$T/bundle/product/Lib/call_library.dll"
printf 'Echo=2.01,Brindle Echo\r\nReverb=1.10,Brindle Reverb\r\n' >"$T/bundle/product/BundleInfo.ini"
pack bundle 1.00
# An earlier release of the same major version, with another readme.
stage upgrade
printf 'Readme of 2.00\r\n' >"$T/upgrade/product/Main/Readme.txt"
pack upgrade 2.00

# The cases, a line each: the name, then the installers in the order in which
# they run, "|" between them, each with the VST 2 folder typed for it after a
# ">". The last installation's Uninst.exe removes the product, what every
# installation into its folder created included.
cases="
single|$SAMPLE_SETUP
silent|$SAMPLE_SETUP
bundle|$T/bundle/Setup.exe
upgrade|$T/upgrade/Setup.exe>C:\\Plug-ins|$SAMPLE_SETUP
"
# Each case starts without what this test's products (and runs of other
# tests with the sample) leave, so that each shows its own leftovers; and
# without the batch file of an uninstaller whose run was cut short.
crlf >"$T/reset.reg" <<'EOF'
REGEDIT4

[-HKEY_LOCAL_MACHINE\Software\Brindle]
[-HKEY_CURRENT_USER\Software\Brindle]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.00]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.01]
[-HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Collection]
EOF
while IFS='|' read -r -a row; do
  [ ${#row[@]} -gt 0 ] || continue
  case=${row[0]} started=$SECONDS
  [ -z "$CASES" ] || [[ " $CASES " == *" $case "* ]] || continue
  "$WINE_RUN" regedit /s "$(win "$T/reset.reg")" >/dev/null 2>&1 || fail "registry reset failed"
  rm -rf "$P/Brindle"
  find "$C" -iname 'Uninst-*.bat' -delete
  snapshot "$T/$case.before"
  for setup in "${row[@]:1}"; do
    if [ "$case" = silent ]; then
      silent_install "$setup"
    else
      walk_install "${setup%%>*}" "$(sed -n 's/^[^>]*>//p' <<<"$setup")"
    fi
    case $setup in *'>'*) [ -f "$(unix_path "${setup#*>}")/Brindle Echo (Mono).dll" ] \
                            || fail "$case: not installed into ${setup#*>}" ;; esac
  done
  for f in "$(unix_path "$dest")/Uninst.exe" "$Vst/Brindle Echo (Mono).dll" "$Digi/DAE/Plug-Ins/Brindle Echo.dpm" \
           "$P/Common Files/VST3/Brindle Echo.vst3"; do
    [ -f "$f" ] || fail "$case: not installed: $f"
  done
  [ -n "$(find "$C/users" -name '*Readme.lnk')" ] || fail "$case: no Start-menu link"
  case $dest in "C:\\$Programs\\"*) ;; *) fail "$case: installed outside $Programs: $dest" ;; esac
  "$WINE_RUN" reg query 'HKLM\Software\Brindle' /s >/dev/null 2>&1 || fail "$case: no registry settings"
  if [ -n "$wow64" ]; then
    "$WINE_RUN" reg query 'HKLM\Software\Wow6432Node\Brindle' /reg:64 >/dev/null 2>&1 \
      && ! "$WINE_RUN" reg query 'HKLM\Software\Brindle' /reg:64 >/dev/null 2>&1 \
      || fail "$case: the settings are not in the registry's 32-bit view alone"
  else
    # reg of the prefix's word size: a 64-bit prefix shows the 32-bit view
    # as this key.
    ! "$WINE_RUN" reg query 'HKLM\Software\Wow6432Node\Brindle' >/dev/null 2>&1 \
      || fail "$case: settings in the registry's 32-bit view"
  fi
  "$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null \
    | grep -qiF "UninstallString    REG_SZ    \"$dest\\Uninst.exe\"" || fail "$case: not in the uninstall list"
  apps_entry_check
  if [ "$case" = silent ]; then silent_uninstall "$dest"; else uninstall "$dest"; fi
  snapshot "$T/$case.after"
  compare "$case"
  echo "$case: as before, $(wc -l <"$T/$case.explained") allowed differences ($((SECONDS - started)) s)"
done <<<"$cases"
echo "clean uninstall: all checks passed"

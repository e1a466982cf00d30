#!/bin/bash
# Setup.exe as deployment tools run it, watched by window_watch:
# - every spelling of "silent" (/SILENT, /VERYSILENT, /Q, /QUIET, -s, /S /?)
#   ends without a box, with exit code 2;
# - both quotings that tools write, "/D=C:\A B" and /D="C:\A B", install there;
# - with ProductCode the uninstall entry keeps its name from 1.00 to 1.10,
#   replaced, not doubled;
# - 1.00 over 1.10 ends with 9 and changes nothing; /DOWNGRADE=1 installs it;
# - /ALLUSERS=1 puts the links into the Start menu and desktop of all users;
# - /PASSIVE shows the Copy page alone, and a question it cannot ask ends it
#   before any window, with its code;
# - while the wizard of the product is open, Setup.exe /S and Uninst.exe /S
#   end with 1618 and change nothing; cancelling the wizard ends it with 1602.
# A Unix process sees the low 8 bits of an exit code: 1618 as 82, 1602 as 66.
# Usage: deployment_test.sh WINE_RUN SETUP_EXE MKSETUP WINDOW_WATCH SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 WATCH=$4 SAMPLE=$5
DRIVER=$(dirname "$WATCH")/ui_driver.exe
T=$(dirname "$WATCH")/deployment
fresh "$T"
prefix=$(sed -n 's/^export WINEPREFIX="\(.*\)"$/\1/p' "$WINE_RUN")
C=$prefix/drive_c
Root=$C/Deploy\ Test
Win='C:\Deploy Test'
Uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
InProgress=82 Cancelled=66

running=
clean() {
  [ -z "$running" ] || pkill -P "$running" || true
  crlf >"$T/clean.reg" <<EOF
REGEDIT4

[-HKEY_LOCAL_MACHINE\\Software\\Deploy Test]
[-HKEY_CURRENT_USER\\Software\\Deploy Test]
[-${Uninstall/HKLM/HKEY_LOCAL_MACHINE}\\Brindle.DeployEcho]
EOF
  "$WINE_RUN" regedit /s "$(win "$T/clean.reg")" >/dev/null 2>&1 || true
  rm -rf "$Root"
}
trap clean EXIT
clean

for version in 1.00 1.10; do
  P=$T/product-$version
  mkdir -p "$P/Main"
  printf '%s\n' '[Setup]' 'ProductName=Deploy Echo' 'ProductCode=Brindle.DeployEcho' \
    'RegistryRoot=Software\Deploy Test\Echo' 'DefaultFolder=Deploy Test\Echo %d' \
    'ShortcutFolder=Deploy Vendor' '[Components]' 'Main=$ProgramFolder' \
    '[Shortcuts]' 'StartMenu=$ProgramFolder\Readme.txt,Deploy Readme' 'Desktop=$ProgramFolder\Readme.txt,Deploy Readme' \
    | crlf >"$P/Setup.ini"
  cp "$SAMPLE/Setup.lic" "$SAMPLE/Setup.jpg" "$P/"
  printf 'readme %s' "$version" >"$P/Main/Readme.txt"
  "$MKSETUP" build "$P" -o "$T/$version.exe" --stub "$SETUP" --version "$version" >/dev/null \
    || fail "$version: packing failed"
done

# watched COMMAND_LINE: runs it under window_watch, within a minute (a box
# would wait for ever); rc is its exit code. Fails when a window opened.
watched() {
  rc=0
  timeout 60 "$WINE_RUN" "$WATCH" "$1" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
  [ $rc != 124 ] || fail "$1: still running after a minute"
  ! grep -q '^window ' "$T/watch.txt" || { cat "$T/watch.txt" >&2; fail "$1 opened a window"; }
}
setup() { watched "$(win "$T/$1.exe") $2"; }
expect() {  # CODE WHAT
  [ "$rc" = "$1" ] || { cat "$T/watch.err" >&2; fail "$2: exit code $rc, wanted $1"; }
}
entry() {  # the uninstall entry's DisplayVersion, or nothing
  "$WINE_RUN" reg query "$Uninstall\\Brindle.DeployEcho" /v DisplayVersion 2>/dev/null | tr -d '\r' \
    | sed -n 's/.*REG_SZ *//p'
}
entries() { "$WINE_RUN" reg query "$Uninstall" 2>/dev/null | tr -d '\r' | grep -c 'Deploy' || true; }
uninstall() {  # FOLDER
  watched "\"$1\\Uninst.exe\" /S"
  expect 0 "Uninst.exe /S in $1"
  vanishes 30 "$C/$(printf '%s' "${1#C:\\}" | tr '\\' /)/Uninst.exe"
}

for arguments in /SILENT /VERYSILENT -s /Q /QUIET '/S /?' "/SILENT /D=$Win\\A" '/X /q'; do
  setup 1.00 "$arguments"
  expect 2 "$arguments"
done
[ ! -e "$Root" ] || fail "a refused line installed something"
echo "ok: every spelling of silent ends without a box"

setup 1.00 "/S \"/D=$Win\\Quoted Whole\""
expect 0 '"/D=..."'
[ -f "$Root/Quoted Whole/Readme.txt" ] || fail '"/D=...": not installed there'
uninstall "$Win\\Quoted Whole"
setup 1.00 "/S /D=\"$Win\\Quoted Value\""
expect 0 '/D="..."'
[ -f "$Root/Quoted Value/Readme.txt" ] || fail '/D="...": not installed there'
uninstall "$Win\\Quoted Value"
echo "ok: both quotings of /D= install there"

Dest="$Win\\Echo 1"
setup 1.00 "/S /D=$Dest"
expect 0 "1.00"
[ "$(entry)" = 1.00 ] || fail "1.00: no entry named by the product code"
setup 1.10 "/S /D=$Dest"
expect 0 "1.10"
[ "$(entry)" = 1.10 ] && [ "$(entries)" = 1 ] || fail "1.10: the entry is not the one of 1.00, replaced"
echo "ok: the product code names the entry of every release"

setup 1.00 "/S /D=$Dest"
expect 9 "1.00 over 1.10"
[ "$(entry)" = 1.10 ] && [ "$(cat "$Root/Echo 1/Readme.txt")" = 'readme 1.10' ] || fail "1.00 over 1.10 changed something"
setup 1.00 "/S /DOWNGRADE=1 /D=$Dest"
expect 0 "1.00 /DOWNGRADE=1"
[ "$(entry)" = 1.00 ] && [ "$(cat "$Root/Echo 1/Readme.txt")" = 'readme 1.00' ] || fail "/DOWNGRADE=1 did not install 1.00"
echo "ok: a downgrade ends with 9 unless /DOWNGRADE=1"

"$WINE_RUN" "$T/1.00.exe" >"$T/wizard.out" 2>&1 &
running=$!
"$WINE_RUN" "$DRIVER" page --title "Deploy Echo Setup" --heading "Welcome to Deploy Echo Setup" >"$T/driver.txt" 2>&1 \
  || { cat "$T/driver.txt" >&2; fail "the wizard did not open"; }
setup 1.10 "/S /D=$Dest"
expect $InProgress "Setup.exe /S while the wizard is open"
watched "\"$Dest\\Uninst.exe\" /S"
expect $InProgress "Uninst.exe /S while the wizard is open"
[ "$(entry)" = 1.00 ] && [ -f "$Root/Echo 1/Uninst.exe" ] || fail "a run refused as in progress changed something"
"$WINE_RUN" "$DRIVER" click --title "Deploy Echo Setup" --button Cancel \
  --then wait-and-press --title Confirm --button "&Yes" >"$T/driver.txt" 2>&1 \
  || { cat "$T/driver.txt" >&2; fail "could not cancel the wizard"; }
rc=0
ended_last 30 || rc=$?
[ $rc = $Cancelled ] || fail "the cancelled wizard: exit code $rc, wanted $Cancelled"
echo "ok: one run of a product at a time; a cancelled wizard ends with 1602"

uninstall "$Dest"
[ -z "$(entry)" ] || fail "the entry stayed"

# /PASSIVE: one window, the wizard's, which shows the Copy page and ends.
rc=0
timeout 60 "$WINE_RUN" "$WATCH" "$(win "$T/1.10.exe") /PASSIVE /D=$Dest" >"$T/watch.txt" 2>"$T/watch.err" || rc=$?
[ $rc = 0 ] && [ "$(grep -c '^window ' "$T/watch.txt")" = 1 ] && tr -d '\r' <"$T/watch.txt" | grep -qx 'window TSetupWindow "Deploy Echo Setup"' \
  || { cat "$T/watch.txt" "$T/watch.err" >&2; fail "/PASSIVE: exit code $rc, or not the one window of Setup"; }
[ "$(entry)" = 1.10 ] || fail "/PASSIVE: not installed"
setup 1.00 "/PASSIVE /D=$Dest"
expect 9 "/PASSIVE of 1.00 over 1.10"
uninstall "$Dest"
echo "ok: /PASSIVE shows the progress alone, and asks nothing"

# links: where the installation's links are, below drive_c, sorted.
links() { (cd "$C" && find . -name 'Deploy Readme.lnk' | sort); }
setup 1.00 "/S /ALLUSERS=1 /D=$Dest"
expect 0 "/ALLUSERS=1"
users=$(cd "$C/users" && find . -maxdepth 1 -mindepth 1 -type d ! -name Public | sed 's|^\./||' | tr '\n' ' ')
[ "$(links | wc -l)" = 2 ] && ! links | grep -q "users/$(id -un)/" \
  || { links >&2; fail "/ALLUSERS=1: not the two links of all users (users: $users)"; }
uninstall "$Dest"
[ -z "$(links)" ] || { links >&2; fail "/ALLUSERS=1: links stayed"; }
echo "ok: /ALLUSERS=1 puts the links where every user sees them"
echo "deployment: all checks passed"

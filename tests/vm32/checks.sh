#!/bin/bash
# The shipped 32-bit programs of build/out/bin, with the test tools of
# build/win32, under real 32-bit Wine: first in a 32-bit prefix, then the
# install and uninstall once more in a 64-bit prefix, where they run through
# WoW64 as on 64-bit Windows. The same test scripts as the build's Wine
# tests, through a wine-run.sh of each prefix. Run from the repository's root:
#   inside the test VM by cmake/vm32/run.sh, with the image's prefixes
#   (/opt/wine32, /opt/wine64) and its copies of the Wine scripts;
#   checks.sh --here DIR on a machine whose kernel runs 32-bit code, with
#   prefixes made in DIR and the repository's Wine scripts.
# Writes OUT/results.txt (a line "pass|fail PREFIX/CHECK SECONDS" per check)
# and each check's output beside it, OUT being build/vm32 or DIR; exits 1
# when a check failed.
set -u
repo=$(pwd)
scripts=$repo/tests/win32
mksetup=$repo/build/out/bin/mksetup
server=/usr/lib/wine/wineserver64
if [ "${1:-}" = --here ]; then
  out=$(mkdir -p "$2" && cd "$2" && pwd)
  lib=$repo/cmake prefixes=$out/prefixes work=$out/programs console=
else
  out=$repo/build/vm32
  lib=/usr/local/lib/vm32 prefixes=/opt work=/tmp/vm32 console=/dev/console
fi
# show: its input on the VM's serial console, or here on the output as it is
# (opening /dev/stdout would truncate a log file that the output goes to).
show() { if [ -n "$console" ]; then cat >"$console"; else cat; fi; }
mkdir -p "$out"
: >"$out/results.txt"
# The programs under test on the machine's own disk (in the VM, the share is
# slow for many small writes): the test scripts work beside the UI driver.
bin=$work/bin tests=$work/tests
rm -rf "$work"
mkdir -p "$bin" "$tests/variantstub"
cp "$repo/build/out/bin/"*.exe "$repo/build/out/bin/"*.dll "$bin/"
cp -r "$repo/build/win32/tests/win32/"{ui_driver.exe,window_watch.exe,damaged_setup.exe,call_library.dll,sample} "$tests/"
cp "$repo/build/win32/tests/win32/variantstub/"*.{exe,dll} "$tests/variantstub/"
mark() { read -r up _ </proc/uptime; echo "VM32MARK $up $*" | show; }

# prefix_up NAME DIR WINEARCH: the wine-run.sh of the prefix in
# PREFIXES/DIR in $run, its X server started, and one idle Wine process that keeps Wine's services up for the
# programs that follow (else each pays their start-up again). Wine starts
# without address randomization, as in the build's wine-run.sh
# (cmake/WineTests.cmake says why). A prefix made here is set up as the VM
# image's are (cmake/vm32/prepare.sh).
prefix_up() {
  prefix=$1 dir=$prefixes/$2-test
  local wineprefix=$prefixes/$2 arch=$3
  run=$dir/wine-run.sh display_file=$dir/xvfb-display
  mkdir -p "$dir"
  write_run() {
    sed -e "s|@WINE_PREFIX@|$wineprefix|" -e "s|@WINE_ARCH@|$arch|" -e "s|@WINE_HOME@|$prefixes/winehome|" \
        -e "s|@WINE_DISPLAY_FILE@|$display_file|" -e "s|@WINE_LOADER@|$1|" "$lib/wine-run.sh.in" >"$run"
    chmod 755 "$run"
  }
  if [ ! -f "$wineprefix/system.reg" ]; then
    # Made with the loader of its word size; a program that crashes then ends
    # with an exit code instead of waiting for an answer to Wine's crash dialog.
    if [ "$arch" = win64 ]; then write_run /usr/lib/wine/wine64; else write_run /usr/lib/wine/wine; fi
    "$lib/wine-prefix.sh" "$run" "$server" start
    "$run" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
  fi
  write_run "setarch -R /usr/lib/wine/wine"
  "$lib/wine-prefix.sh" "$run" "$server" start
  rm -f "$dir/keep"
  mkfifo "$dir/keep"
  sleep infinity >"$dir/keep" &
  keep_open=$!
  (
    eval "$(grep '^export ' "$run")"
    read -r display _ <"$display_file"
    DISPLAY=:$display exec /usr/lib/wine/wine cmd /c pause <"$dir/keep" >/dev/null 2>&1
  ) &
  keeper=$!
  rm -rf "${out:?}/$prefix"
  mkdir -p "$out/$prefix"
  mark "prefix $prefix up"
}
# prefix_down: the keeper and the X server stopped, what the test scripts
# left beside the UI driver kept in PREFIX/work.
prefix_down() {
  kill "$keep_open"
  wait "$keeper"
  "$lib/wine-prefix.sh" "$run" "$server" stop
  mkdir -p "$out/$prefix/work"
  find "$tests" -mindepth 1 -maxdepth 1 -type d ! -name sample ! -name variantstub \
    -exec mv {} "$out/$prefix/work/" \;
}

# The clean-uninstall snapshots take the keys an installation writes to:
# whole hives take minutes to export here.
export SNAPSHOT_KEYS='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion HKEY_CURRENT_USER\Software'

# check NAME COMMAND...: one result line; the output in PREFIX/NAME.log.
failed=0
check() {
  local name=$prefix/$1 started=$SECONDS result=pass
  shift
  mark "check $name"
  "$@" 2>&1 | tee "$out/$name.log" | show
  [ "${PIPESTATUS[0]}" = 0 ] || result=fail
  [ $result = pass ] || failed=1
  echo "$result $name $((SECONDS - started))" | tee -a "$out/results.txt"
  [ $result = pass ] || tail -n 20 "$out/$name.log"
}

prefix_up wine32 wine32 win32
check variantstub "$run" "$tests/variantstub/variantstub_tests.exe" "$bin/VariantStub.dll" \
  "$tests/variantstub/TestMainPlugin.dll" "$tests/variantstub/NoEntryPlugin.dll"
check clean_uninstall "$scripts/clean_uninstall_test.sh" "$run" "$bin/Setup.exe" \
  "$tests/sample/Setup.exe" "$tests/sample/product" "$mksetup" "$tests/ui_driver.exe" \
  "$tests/call_library.dll" bundle
check word_size_faults "$repo/tests/vm32/word_size_faults.sh" "$run" "$bin/Setup.exe" \
  "$tests/ui_driver.exe" "$tests/damaged_setup.exe" "$repo/examples/echo"
prefix_down

prefix_up wow64 wine64 win64
check clean_uninstall "$scripts/clean_uninstall_test.sh" "$run" "$bin/Setup.exe" \
  "$tests/sample/Setup.exe" "$tests/sample/product" "$mksetup" "$tests/ui_driver.exe" \
  "$tests/call_library.dll" "single silent"
prefix_down
exit $failed

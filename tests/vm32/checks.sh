#!/bin/bash
# The shipped 32-bit programs of build/win32 and build/out/bin under real
# 32-bit Wine, run inside the test VM by cmake/vm32/run.sh from the
# repository's root: first in a 32-bit prefix, then the install and uninstall
# once more in a 64-bit prefix, where they run through WoW64 as on 64-bit
# Windows. The same test scripts as the build's Wine tests, through a
# wine-run.sh of the guest's prefix.
# Writes build/vm32/results.txt (a line "pass|fail PREFIX/CHECK SECONDS" per
# check) and each check's output beside it; exits 1 when a check failed.
set -u
repo=$(pwd)
scripts=$repo/tests/win32
mksetup=$repo/build/out/bin/mksetup
out=$repo/build/vm32
lib=/usr/local/lib/vm32
server=/usr/lib/wine/wineserver64
mkdir -p "$out"
: >"$out/results.txt"
# The programs under test on the guest's own disk: the test scripts work
# beside the UI driver, and many small writes to the share are slow.
bin=/tmp/vm32/bin tests=/tmp/vm32/tests
mkdir -p "$bin" "$tests/variantstub"
cp "$repo/build/out/bin/"*.exe "$repo/build/out/bin/"*.dll "$bin/"
cp -r "$repo/build/win32/tests/win32/"{ui_driver.exe,window_watch.exe,damaged_setup.exe,call_library.dll,sample} "$tests/"
cp "$repo/build/win32/tests/win32/variantstub/"*.{exe,dll} "$tests/variantstub/"
mark() { read -r up _ </proc/uptime; echo "VM32MARK $up $*" >/dev/console; }

# prefix_up NAME PREFIX WINEARCH: the prefix's wine-run.sh in $run, its X
# server started, and one idle Wine process that keeps Wine's services up for
# the programs that follow (else each pays their start-up again). Wine starts
# without address randomization, as in the build's wine-run.sh
# (cmake/WineTests.cmake says why).
prefix_up() {
  prefix=$1 dir=/opt/$1-test
  "$lib/make-wine-run.sh" "$lib/wine-run.sh.in" "$2" "$3" "setarch -R /usr/lib/wine/wine" "$dir"
  run=$dir/wine-run.sh display_file=$dir/xvfb-display
  "$lib/wine-prefix.sh" "$run" "$server" start
  mkfifo "$dir/keep"
  sleep infinity >"$dir/keep" &
  keep_open=$!
  (
    eval "$(grep '^export ' "$run")"
    read -r display _ <"$display_file"
    DISPLAY=:$display exec /usr/lib/wine/wine cmd /c pause <"$dir/keep" >/dev/null 2>&1
  ) &
  keeper=$!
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
  # The serial console shows the output as it comes.
  "$@" 2>&1 | tee "$out/$name.log" >/dev/console
  [ "${PIPESTATUS[0]}" = 0 ] || result=fail
  [ $result = pass ] || failed=1
  echo "$result $name $((SECONDS - started))" | tee -a "$out/results.txt"
  [ $result = pass ] || tail -n 20 "$out/$name.log"
}

prefix_up wine32 /opt/wine32 win32
check variantstub "$run" "$tests/variantstub/variantstub_tests.exe" "$bin/VariantStub.dll" \
  "$tests/variantstub/TestMainPlugin.dll" "$tests/variantstub/NoEntryPlugin.dll"
check clean_uninstall "$scripts/clean_uninstall_test.sh" "$run" "$bin/Setup.exe" \
  "$tests/sample/Setup.exe" "$tests/sample/product" "$mksetup" "$tests/ui_driver.exe" \
  "$tests/call_library.dll" bundle
check word_size_faults "$repo/tests/vm32/word_size_faults.sh" "$run" "$bin/Setup.exe" \
  "$tests/ui_driver.exe" "$tests/damaged_setup.exe" "$repo/examples/echo"
prefix_down

prefix_up wow64 /opt/wine64 win64
check clean_uninstall "$scripts/clean_uninstall_test.sh" "$run" "$bin/Setup.exe" \
  "$tests/sample/Setup.exe" "$tests/sample/product" "$mksetup" "$tests/ui_driver.exe" \
  "$tests/call_library.dll" "single silent"
prefix_down
exit $failed

#!/bin/sh
# The wizard keeps answering while it copies a large product: Windows shows a
# window that leaves a message unanswered for 5 seconds as "Not Responding"
# and offers to close it. The product (a few hundred MB of sparse files, made
# here, and a library whose function takes three seconds) is installed through
# the real wizard while the UI driver sends the window a message every 20 ms
# and fails when one waits a second.
# Usage: copy_answers_test.sh WINE_RUN SETUP MKSETUP UI_DRIVER SAMPLE_DIR CALL_LIBRARY
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 DRIVER=$4 SAMPLE=$5 LIBRARY=$6
T=$(dirname "$DRIVER")/copy-answers
fresh "$T" "$T/product/Main"
setup=
trap '[ -z "$setup" ] || pkill -P "$setup" || true; rm -rf "$T/product" "$T/Programs"' EXIT

P=$T/product
sparse_product "$P" "Brindle Samples" '$ProgramFolder' "$SAMPLE"
printf '[CallLibraries]\r\nInitializeSlowly=$ProgramFolder\\call_library.dll\r\n' >> "$P/Setup.ini"
cp "$LIBRARY" "$P/Main/call_library.dll"
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$SETUP" --version 1.00 >/dev/null

title="Brindle Samples Setup"
"$WINE_RUN" "$T/Setup.exe" > "$T/setup.out" 2>&1 &
setup=$!
"$WINE_RUN" "$DRIVER" page --title "$title" --heading "Welcome to Brindle Samples Setup" \
  --then click --title "$title" --button "&Next >" \
  --then page --title "$title" --heading "License Agreement" \
  --then click --title "$title" --button "&Yes" \
  --then page --title "$title" --heading "Destination Folder" \
  --then type --title "$title" --text "$(win "$T/Programs/Samples")" \
  --then click --title "$title" --button "&Install" \
  --then answers --title "$title" --heading "Copying Files" \
  --then page --title "$title" --heading "Installation Completed" \
  --then click --title "$title" --button "Show &Readme.txt" \
  --then click --title "$title" --button "&Finish" > "$T/driver.out" 2>&1 \
  || { cat "$T/driver.out" "$T/setup.out"; fail "the driver failed"; }
wait "$setup" || fail "Setup's exit code $?"
setup=
[ "$(stat -c %s "$T/Programs/Samples/Samples 6.wav")" = 67108864 ] || fail "not installed"
[ -f "$T/Programs/Samples/called.txt" ] || fail "the library's function was not called"
rm "$T/Programs/Samples/called.txt"
tr -d '\r' < "$T/driver.out"
"$WINE_RUN" "$T/Programs/Samples/Uninst.exe" >/dev/null 2>&1 &
"$WINE_RUN" "$DRIVER" wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK >/dev/null 2>&1 || fail "uninstall failed"
wait
# The uninstaller's batch file removes the folder last; the prefix may be
# stopped once this test ends.
vanishes 30 "$T/Programs"
echo "copy answers: all checks passed"

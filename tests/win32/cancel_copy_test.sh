#!/bin/sh
# Cancel on the Copy page: the wizard asks, stops the copy where it is and
# undoes what it wrote. A large product (sparse files made here) is installed
# over an earlier file of the user's, cancelled during the copy, and the
# destination and the registry must be as they were; Setup ends with 1602.
# Usage: cancel_copy_test.sh WINE_RUN SETUP MKSETUP UI_DRIVER SAMPLE_DIR
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SETUP=$2 MKSETUP=$3 DRIVER=$4 SAMPLE=$5
T=$(dirname "$DRIVER")/cancel-copy
fresh "$T" "$T/product/Main" "$T/Programs/Samples"
setup=
trap '[ -z "$setup" ] || pkill -P "$setup" || true; rm -rf "$T/product" "$T/Programs"' EXIT

P=$T/product
sparse_product "$P" "Brindle Cancel" '$ProgramFolder\Samples' "$SAMPLE"
"$MKSETUP" build "$P" -o "$T/Setup.exe" --stub "$SETUP" --version 1.00 >/dev/null
# What was there: an earlier sample of the user's, replaced by the copy.
printf 'the earlier sample' > "$T/Programs/Samples/Samples 1.wav"
before=$(cd "$T/Programs" && find . | sort && md5sum "Samples/Samples 1.wav")

title="Brindle Cancel Setup"
"$WINE_RUN" "$T/Setup.exe" > "$T/setup.out" 2>&1 &
setup=$!
"$WINE_RUN" "$DRIVER" page --title "$title" --heading "Welcome to Brindle Cancel Setup" \
  --then click --title "$title" --button "&Next >" \
  --then page --title "$title" --heading "License Agreement" \
  --then click --title "$title" --button "&Yes" \
  --then page --title "$title" --heading "Destination Folder" \
  --then type --title "$title" --text "$(win "$T/Programs")" \
  --then click --title "$title" --button "&Install" \
  --then page --title "$title" --heading "Copying Files" \
  --then click --title "$title" --button "Cancel" --after-ms 1500 \
  --then wait-and-press --title Confirm --button "&Yes" --print-text \
  --then gone --title "$title" > "$T/driver.out" 2>&1 \
  || { cat "$T/driver.out" "$T/setup.out"; fail "the driver failed"; }
rc=0
wait "$setup" || rc=$?
setup=
tr -d '\r' < "$T/driver.out"
# Under Wine a Unix process sees the low 8 bits of 1602.
[ $rc = 66 ] || fail "exit code $rc, not 1602"
grep -q "Setup will restore your computer to its earlier state" "$T/driver.out" || fail "not the question"
after=$(cd "$T/Programs" && find . | sort && md5sum "Samples/Samples 1.wav")
[ "$after" = "$before" ] || fail "not restored: $(cd "$T/Programs" && find . | sort)"
"$WINE_RUN" reg query 'HKLM\Software\Brindle Cancel' >/dev/null 2>&1 && fail "the registry key stays"
"$WINE_RUN" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Cancel 1.00' \
  >/dev/null 2>&1 && fail "the uninstaller stays registered"
echo "cancel copy: all checks passed"

#!/bin/sh
# mksetup.exe, the packer for vendors who build on Windows, against the Linux
# mksetup: run with the same arguments, each in a folder of its own, both
# write the same bytes (the sample onto the Setup64.exe found beside each
# packer, named by a path with a drive letter and backslashes on Windows; a
# bundle onto a 32-bit stand-in), print the same text (line ends aside) and
# exit with the same codes for lists, verifications, extractions and
# refusals.
# Usage: mksetup_windows_test.sh WINE_RUN MKSETUP MKSETUP_EXE SAMPLE_PRODUCT
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 MKSETUP=$2 MKSETUP_EXE=$3 SAMPLE=$4
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# A bundle of two items, one with the sample's files.
B=$T/bundle
mkdir -p "$B/Echo" "$B/Reverb"
cp "$SAMPLE/Setup.lic" "$SAMPLE/Setup.jpg" "$B/"
cp -r "$SAMPLE/Main/." "$B/Echo/"
printf 'reverb' >"$B/Reverb/Reverb.dll"
printf 'Echo=2.01,Brindle Echo\r\nReverb=1.10,Brindle Reverb\r\n' >"$B/BundleInfo.ini"
printf '%s\r\n' '[Setup]' 'ProductName=Brindle Collection' 'RegistryRoot=Software\Brindle\Collection' \
  'DefaultFolder=Brindle\Collection' 'IsBundle=1' 'BundleRegistryRoot=Software\Brindle\Items' \
  '[Components]' '$BundleItem=$ProgramFolder\$BundleItem' >"$B/Setup.ini"
for side in linux windows; do
  mkdir "$T/$side"
  pe_stub "$T/$side/Stub32.exe" x86
done

# Each line: the arguments of both runs, with @SAMPLE for the sample's path
# (on Windows through drive Z:). Relative paths lie in each side's folder.
while read -r line; do
  for side in linux windows; do
    if [ "$side" = linux ]; then
      sample=$SAMPLE packer=$MKSETUP
    else
      sample=$(win "$SAMPLE") packer="$WINE_RUN $MKSETUP_EXE"
    fi
    set --
    for word in $line; do
      [ "$word" != @SAMPLE ] || word=$sample
      set -- "$@" "$word"
    done
    rc=0
    # shellcheck disable=SC2086
    (cd "$T/$side" && exec $packer "$@") >"$T/$side.out" 2>&1 || rc=$?
    # A message about a file of the sample names it by the system's own path.
    { tr -d '\r' <"$T/$side.out" | P=$sample awk 'index($0, ENVIRON["P"]) == 1 {
        $0 = "@SAMPLE" substr($0, length(ENVIRON["P"]) + 1); gsub(/\\/, "/") } 1'
      echo "exit code $rc"; } >"$T/$side.txt"
  done
  diff "$T/linux.txt" "$T/windows.txt" || fail "$line: the output differs (<: Linux, >: Windows)"
  diff -r "$T/linux" "$T/windows" || fail "$line: the written files differ"
done <<'RUNS'
build @SAMPLE -o Setup.exe --version 2.01 --date @1796112000 --arch x64
list Setup.exe
verify Setup.exe
extract Setup.exe sample
build ../bundle -o Bundle.exe --version 1.00 --date @1796112000 --arch x86 --stub Stub32.exe
list Bundle.exe
verify Bundle.exe
extract Bundle.exe bundle
build ../bundle -o Bad.exe --version 1.00 --arch x64 --stub Stub32.exe
build missing -o Bad.exe --version 1.00
verify Stub32.exe
extract Setup.exe sample
build ../bundle
RUNS
"$MKSETUP" list "$T/windows/Setup.exe" | grep -q '^Kind: *x64 installer$' || fail "the sample is no x64 installer"
[ -f "$T/windows/sample/Main/Readme.txt" ] && [ -f "$T/windows/bundle/Echo/Readme.txt" ] \
  || fail "nothing was extracted"
echo "mksetup.exe: the same bytes, text and exit codes as mksetup"

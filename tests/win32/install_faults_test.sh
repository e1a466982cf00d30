#!/bin/sh
# Installs over an earlier installation with Setup's twin while something goes
# wrong: hostile or damaged setup data, a file held open or read-only, a
# destination that cannot be created, a full disk. Every case must end with
# its error and exit code 1, write nothing outside the destination, and leave
# the files and the registry exactly as they were (the earlier Uninst.exe
# too): what a failed run wrote is undone.
# The full disk is a small tmpfs mounted as a drive letter, the read-only file
# also immutable (root writes read-only files): where the machine allows
# neither, that case is skipped and the script ends with 77 after the others.
# Usage: install_faults_test.sh MKSETUP WINE_RUN INSTALL_PROBE FILE_HOLDER DAMAGED_SETUP WINE_PREFIX
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 HOLDER=$4 FORGE=$5 PREFIX=$6
T=$(dirname "$PROBE")/install-faults
Drive= Letter= holder= immutable= skipped=
cleanup() {
  [ -z "$immutable" ] || chattr -i "$immutable"
  [ -z "$holder" ] || { touch "$T/hold/release"; wait "$holder" 2>/dev/null || true; }
  [ -z "$Letter" ] || rm -f "$PREFIX/dosdevices/$Letter"
  [ -z "$Drive" ] || umount "$Drive" 2>/dev/null || true
}
trap cleanup EXIT
[ ! -d "$T/drive" ] || umount "$T/drive" 2>/dev/null || true
[ ! -d "$T" ] || chattr -R -i "$T" 2>/dev/null || true
fresh "$T"
skip() { echo "SKIP: $*"; skipped=1; }
Uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# snapshot DIR: every file and folder below DIR, with the files' checksums.
# The product's keys are taken once, after the earlier installation: no case
# may change them.
tree() {
  (cd "$1" && find . -mindepth 1 -type d | sort && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
}
snapshot() {
  tree "$1" > "$T/files.before"
}
printf '@reg query "%s" /s\r\n' 'HKLM\Software\Brindle Faults' 'HKCU\Software\Brindle Faults' \
  "$Uninstall\\Brindle Faults 2.01" > "$T/registry.bat"
printf '@reg delete "%s" /f\r\n' 'HKLM\Software\Brindle Faults' 'HKCU\Software\Brindle Faults' \
  "$Uninstall\\Brindle Faults 2.01" > "$T/forget.bat"
"$WINE_RUN" cmd /c "$(win "$T/forget.bat")" >/dev/null 2>&1 || true
registry() {  # one process for the three keys: Wine starts are slow
  "$WINE_RUN" cmd /c "$(win "$T/registry.bat")" 2>/dev/null | tr -d '\r' || true
}
# kept CASE DIR: every file and folder below DIR is as it was, none is new
# (a failed run undoes what it wrote), and the registry is as it was.
kept() {
  tree "$2" > "$T/files.now"
  cmp -s "$T/files.before" "$T/files.now" \
    || { diff "$T/files.before" "$T/files.now" >&2; fail "$1: the files changed"; }
  registry >"$T/registry.now"
  cmp -s "$T/registry.now" "$T/registry.before" \
    || { diff "$T/registry.before" "$T/registry.now" >&2; fail "$1: the registry changed"; }
}
# install CASE SETUP DEST [EXPECTED_CLASS MESSAGE_PATTERN]: runs the install;
# with an expected error it must fail with it.
install() {
  rc=0 out=$T/$(echo "$1" | tr -c 'A-Za-z0-9-' _)
  case $3 in ?:*) where=$3 ;; *) where=$(win "$3") ;; esac
  "$WINE_RUN" "$2" "$where" > "$out.out" 2>&1 || rc=$?
  tr -d '\r' < "$out.out" > "$out.txt"
  if [ $# -eq 3 ]; then
    [ $rc = 0 ] || { cat "$out.txt"; fail "$1: install failed"; }
    return
  fi
  [ $rc = 1 ] || { cat "$out.txt"; fail "$1: exit code $rc"; }
  grep "^error $4: " "$out.txt" | grep -q -- "$5" || { cat "$out.txt"; fail "$1: not the expected error"; }
  printf 'ok: %s: %s\n' "$1" "$(grep '^error' "$out.txt")"
}

# Hostile and damaged setup data: CASE|NAME|CLASS|MESSAGE, each packed behind
# Setup's twin by one damaged_setup run. Names that leave the destination all
# try to write Escaped.txt somewhere.
Plain='is not a plain file name'
Length='has an impossible length'
cat > "$T/cases.txt" <<EOF
name|..|ESetupError|$Plain
name|.|ESetupError|$Plain
name|..\\Escaped.txt|ESetupError|$Plain
name|../Escaped.txt|ESetupError|$Plain
name|C:\\Escaped.txt|ESetupError|$Plain
name|\\Escaped.txt|ESetupError|$Plain
name|C:Escaped.txt|ESetupError|$Plain
name|Escaped.txt\\..|ESetupError|$Plain
folder-name|..|ESetupError|$Plain
folder-name|C:\\|ESetupError|$Plain
long-name||ESetupError|$Plain
deep||ESetupError|nested too deeply
file-beyond-level||ESetupError|$Length
folder-beyond-level||ESetupError|$Length
negative-length||ESetupError|$Length
huge-size||ESetupError|not enough space\\|$Length
short-stream||EDecompressionError|shorter than its recorded size
bad-stream||EDecompressionError|Invalid compressed data
EOF
printf 'sound||%s\r\n' "$(win "$T/Sound.exe")" > "$T/forge.txt"
n=0
while IFS='|' read -r kind name class message; do
  n=$((n + 1))
  printf '%s|%s|%s\r\n' "$kind" "$name" "$(win "$T/Case$n.exe")" >> "$T/forge.txt"
done < "$T/cases.txt"
"$WINE_RUN" "$FORGE" "$(win "$PROBE")" "$(win "$T/forge.txt")" || fail "damaged_setup failed"

# The earlier installation: version 2.01 of the sound product, installed for
# real, then given the older content an earlier version would have, and a
# note of the user's.
Base=$T/Programs
Dest=$Base/Echo
mkdir -p "$Base"
install earlier "$T/Sound.exe" "$Dest"
printf 'old readme' > "$Dest/Readme.txt"
printf 'old data' > "$Dest/Data.bin"
printf 'mine' > "$Dest/Notes.txt"
printf 'beside' > "$Base/Beside.txt"
tar -C "$T" -cf "$T/earlier.tar" Programs
registry > "$T/registry.before"
earlier() {  # back to the earlier installation, as each case may change it
  rm -rf "$Base"
  tar -C "$T" -xf "$T/earlier.tar"
}

n=0
while IFS='|' read -r kind name class message; do
  n=$((n + 1))
  label="$kind${name:+ $name}"
  earlier
  snapshot "$Base"
  install "$label" "$T/Case$n.exe" "$Dest" "$class" "$message"
  kept "$label" "$Base"
  # Out of the destination, relative (T), on drive C: or at the root of Z:.
  escaped=$(find "$T" "$PREFIX/drive_c" -name Escaped.txt; ls /Escaped.txt 2>/dev/null || true)
  [ -z "$escaped" ] || fail "$label: written outside the destination: $escaped"
done < "$T/cases.txt"

# A damaged download: a changed byte in the data, or the end cut off.
Corrupted='The installer appears to be corrupted. Please download it again'
size=$(stat -c %s "$T/Sound.exe")
cp "$T/Sound.exe" "$T/Flipped.exe"
printf 'X' | dd of="$T/Flipped.exe" bs=1 seek=$((size - 100)) conv=notrunc 2>/dev/null
head -c $((size - 100)) "$T/Sound.exe" > "$T/Truncated.exe"
for setup in Flipped Truncated; do
  earlier
  snapshot "$Base"
  install "$setup" "$T/$setup.exe" "$Dest" ESetupError "$Corrupted"
  kept "$setup" "$Base"
done

# A file of the earlier version that cannot be replaced: read-only, or open in
# another program that shares it with nobody. The earlier Uninst.exe held the
# same way: the install fails at its last step and the old one stays whole.
hold() {
  mkdir -p "$T/hold"
  rm -f "$T/hold/held" "$T/hold/release"
  "$WINE_RUN" "$HOLDER" "$(win "$1")" "$(win "$T/hold")" > "$T/holder.txt" 2>&1 &
  holder=$!
  i=0
  while [ ! -f "$T/hold/held" ]; do
    i=$((i + 1))
    kill -0 "$holder" 2>/dev/null && [ $i -le 300 ] || { cat "$T/holder.txt"; fail "file_holder did not take $1"; }
    sleep 0.1
  done
}
release() {
  touch "$T/hold/release"
  wait "$holder" || fail "file_holder failed"
  holder=
}
earlier
snapshot "$Base"
# Wine keeps the read-only attribute in the file mode, which root ignores; the
# immutable flag refuses root too.
chmod a-w "$Dest/Data.bin"
if chattr +i "$Dest/Data.bin" 2>/dev/null; then
  immutable=$Dest/Data.bin
  install read-only "$T/Sound.exe" "$Dest" EFCreateError "Cannot create file \"$(win "$Dest/Data.bin" | sed 's/\\/\\\\/g')\""
  chattr -i "$Dest/Data.bin"
  immutable=
  kept read-only "$Base"
else
  skip "read-only: cannot set the immutable flag here"
fi

earlier
snapshot "$Base"
hold "$Dest/Data.bin"
install held "$T/Sound.exe" "$Dest" EFCreateError "Cannot create file \"$(win "$Dest/Data.bin" | sed 's/\\/\\\\/g')\""
release
kept held "$Base"

earlier
snapshot "$Base"
hold "$Dest/Uninst.exe"
install held-uninstaller "$T/Sound.exe" "$Dest" EFCreateError "Cannot create file \"$(win "$Dest/Uninst.exe" | sed 's/\\/\\\\/g')\""
release
kept held-uninstaller "$Base"

# Destinations that cannot be created: below a file, and on a drive that does
# not exist. Nothing may appear beside them.
mkdir -p "$T/blocked"
printf 'a file' > "$T/blocked/Blocker"
earlier
snapshot "$T/blocked"
install below-a-file "$T/Sound.exe" "$T/blocked/Blocker/Echo" EFCreateError "Cannot create file"
kept below-a-file "$T/blocked"
[ "$(ls "$T/blocked")" = Blocker ] || fail "below-a-file: wrote beside the file"
free_letter() {
  for l in w v u t s r q p o n m l k j i h g f e; do
    [ -e "$PREFIX/dosdevices/$l:" ] || [ -L "$PREFIX/dosdevices/$l:" ] || { echo "$l:"; return; }
  done
  fail "no free drive letter"
}
missing=$(free_letter)
snapshot "$Base"
install missing-drive "$T/Sound.exe" "$missing\\Echo" ESetupError "There is not enough space on the destination drive"
kept missing-drive "$Base"

# A full disk in the middle of the components: a 2 MiB drive that holds an
# earlier Zeta.dat and a note of the user's. The space check counts bytes,
# but every tiny file takes a whole page, so the check passes and the disk
# fills while the new Zeta.dat is written.
Drive=$T/drive
mkdir -p "$Drive"
if mount -t tmpfs -o size=2m faults "$Drive" 2>"$T/mount.txt"; then
  Letter=$(free_letter)
  ln -s "$Drive" "$PREFIX/dosdevices/$Letter"
  mkdir -p "$Drive/Echo"
  head -c 65536 /dev/urandom > "$Drive/Echo/Zeta.dat"
  printf 'mine' > "$Drive/Echo/Notes.txt"
  P=$T/full
  mkdir -p "$P/Main/Docs"
  printf '[Setup]\r\nProductName=Brindle Faults\r\nRegistryRoot=Software\\Brindle Faults\\Echo\r\n' > "$P/Setup.ini"
  printf 'DefaultFolder=Echo\r\n[Components]\r\nMain=$ProgramFolder\r\n' >> "$P/Setup.ini"
  printf 'Licence\r\n' > "$P/Setup.lic"
  zeta=524288
  page=$(getconf PAGESIZE)
  avail=$(($(df -k --output=avail "$Drive" | tail -n 1) * 1024))
  count=$(((avail - zeta + 200 * 1024) / page))
  i=0
  while [ $i -lt $count ]; do printf x > "$P/Main/Docs/$i.txt"; i=$((i + 1)); done
  head -c $zeta /dev/urandom > "$P/Main/Zeta.dat"
  "$MKSETUP" build "$P" -o "$T/Full.exe" --stub "$PROBE" --version 2.01 --no-picture >/dev/null
  "$MKSETUP" list "$T/Full.exe" | grep -n 'Zeta.dat\|Docs' | head -n 2 > "$T/full-order.txt"
  head -n 1 "$T/full-order.txt" | grep -q Docs || fail "disk full: Zeta.dat is not packed after Docs"
  snapshot "$Drive"
  install disk-full "$T/Full.exe" "$Letter\\Echo" '\(EWriteError\|EFCreateError\)' .
  kept disk-full "$Drive"
  [ ! -e "$Drive/Echo/Uninst.exe" ] || fail "disk full: Uninst.exe written"
else
  Drive=
  skip "disk full: cannot mount a small tmpfs here: $(cat "$T/mount.txt")"
fi

[ -z "$skipped" ] || exit 77
echo "install faults: all checks passed"

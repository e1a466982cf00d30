#!/bin/sh
# Uninst.exe as a vendor's signed installer writes it, each program in its own
# process: a product packed by mksetup into the probe, signed with a
# throw-away certificate, installs and writes Uninst.exe; that copy reads its
# uninstall data back; Wine's own uninstaller lists the registration; mksetup
# lists and verifies the uninstaller.
# Usage: uninstaller_copy_test.sh MKSETUP WINE_RUN PROBE_EXE FIXTURE_DIR OBJDUMP
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1 WINE_RUN=$2 PROBE=$3 FIXTURE=$4 OBJDUMP=$5
T=$(dirname "$PROBE")/uninstaller-test
fresh "$T" "$T/dest"
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
security_entry() { "$OBJDUMP" -p "$1" | sed -n 's/^Entry 4 \([0-9a-f]*\) \([0-9a-f]*\) Security Directory/\1 \2/p'; }
NAME="Plug-in Test Echo"

P=$T/product
mkdir -p "$P/Main/Docs"
cp "$FIXTURE/Setup.ini" "$FIXTURE/Setup.lic" "$P/"
cp "$FIXTURE/Echo.dll" "$P/Main/"
cp "$FIXTURE/Manual.txt" "$P/Main/Docs/"
"$MKSETUP" build "$P" -o "$T/packed.exe" --stub "$PROBE" --version "3.02 beta 1" --no-picture \
  --date 2020-02-02 >/dev/null 2>&1

# Signed as a vendor signs: the certificate table lands behind the setup data.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$T/key.pem" -out "$T/cert.pem" -days 2 \
  -subj "/CN=Plug-in Installer Test" >/dev/null 2>&1
osslsigncode sign -certs "$T/cert.pem" -key "$T/key.pem" -in "$T/packed.exe" \
  -out "$T/Setup.exe" >/dev/null
N=$(u32 "$T/Setup.exe" 48)
set -- $(security_entry "$T/Setup.exe")
[ $((0x$1)) -ge "$N" ] && [ $((0x$2)) -gt 0 ] || fail "no certificate table behind the setup data: $*"

rc=0
"$WINE_RUN" "$T/Setup.exe" "$(win "$T/dest")" "$NAME" > "$T/install.txt" 2>&1 || rc=$?
[ $rc = 0 ] || { cat "$T/install.txt"; fail "the installer failed with exit code $rc"; }
tr -d '\r' < "$T/install.txt" | grep -v '^wine:' > "$T/installed"
U=$T/dest/Uninst.exe
[ -f "$U" ] || fail "no Uninst.exe"

# The image part: the installer's first N bytes, with the two marks set, the
# certificate entry cleared and the checksum renewed; the uninstall data
# follows at N.
[ "$(u32 "$U" 48)" = "$N" ] || fail "payload offset of Uninst.exe is $(u32 "$U" 48), wanted $N"
[ "$(u32 "$U" 52)" = 1 ] || fail "uninstaller flag"
case "$(security_entry "$U")" in
  *[1-9a-f]*) fail "Uninst.exe still points at a certificate table: $(security_entry "$U")" ;;
esac
pe=$(u32 "$U" 60)
if [ "$(od -An -tu2 -j$((pe + 24)) -N2 "$U" | tr -d ' ')" = 523 ]; then
  entry=$((pe + 24 + 112 + 32))
else
  entry=$((pe + 24 + 96 + 32))
fi
head -c "$N" "$T/Setup.exe" > "$T/setup-image"
head -c "$N" "$U" > "$T/uninst-image"
cmp -l "$T/setup-image" "$T/uninst-image" | while read -r pos a b; do
  if [ "$pos" -ge 49 ] && [ "$pos" -le 56 ]; then continue; fi
  if [ "$pos" -gt "$entry" ] && [ "$pos" -le $((entry + 8)) ]; then continue; fi
  # The checksum, now of Uninst.exe.
  if [ "$pos" -gt $((pe + 24 + 64)) ] && [ "$pos" -le $((pe + 24 + 68)) ]; then continue; fi
  fail "Uninst.exe differs from the installer at byte $((pos - 1))"
done
tail -c +"$((N + 1))" "$U" > "$T/Uninstall.dat"
[ "$(head -c 8 "$T/Uninstall.dat")" = "KX/UNS/3" ] || fail "no uninstall data at $N"
osslsigncode verify -in "$U" > "$T/verify.txt" 2>&1 && fail "Uninst.exe verifies as signed"

# The copy runs, as an uninstaller, and reads back what the installer stored.
"$WINE_RUN" "$U" > "$T/uninst.txt" 2>&1 || { cat "$T/uninst.txt"; fail "Uninst.exe failed"; }
tr -d '\r' < "$T/uninst.txt" | grep -v '^wine:' > "$T/read"
diff "$T/installed" "$T/read" || fail "the uninstaller read other data than was written"
d=$(win "$T/dest")
grep -qxF "log F$d\\Echo.lnk" "$T/read" || fail "shortcut not logged"
grep -qxF "log M\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$NAME" "$T/read" \
  || fail "registration key not logged"
lnkinfo "$T/dest/Echo.lnk" | grep -qF "Local path			: $d\\Echo.dll" \
  || { lnkinfo "$T/dest/Echo.lnk"; fail "shortcut target"; }

# Windows' own list of installed programs.
"$WINE_RUN" uninstaller --list > "$T/list.txt" 2>&1 || true
grep -qF "|||$NAME" "$T/list.txt" || { cat "$T/list.txt"; fail "not listed by wine uninstaller"; }

# mksetup reads the uninstaller and its data file.
for f in "$U" "$T/Uninstall.dat"; do
  "$MKSETUP" list "$f" > "$T/mk.txt" || fail "mksetup list $f"
  grep -q '^Version: *3.02 beta 1$' "$T/mk.txt" && grep -qF "Product: $NAME" "$T/mk.txt" \
    || { cat "$T/mk.txt"; fail "mksetup list $f"; }
  sed -n 's/^log //p' "$T/read" | while read -r line; do
    grep -qxF "  $line" "$T/mk.txt" || fail "mksetup list misses $line"
  done
  "$MKSETUP" verify "$f" > "$T/mk.txt" || fail "mksetup verify $f"
done
if "$MKSETUP" extract "$U" "$T/x" > "$T/mk.txt" 2>&1; then fail "mksetup extracted an uninstaller"; fi

# An installer whose payload offset is negative reads Setup.dat beside it; its
# uninstaller copy is then the whole program file followed by the data.
mkdir -p "$T/dat/dest"
cp "$PROBE" "$T/dat/Setup.exe"
printf '\377\377\377\377' | dd of="$T/dat/Setup.exe" bs=1 seek=48 conv=notrunc 2>/dev/null
"$MKSETUP" build "$P" -o "$T/dat/Setup.dat" --dat --version "3.02 beta 1" --no-picture >/dev/null 2>&1
"$WINE_RUN" "$T/dat/Setup.exe" "$(win "$T/dat/dest")" "$NAME" > "$T/dat.txt" 2>&1 \
  || { cat "$T/dat.txt"; fail "the installer with Setup.dat failed"; }
U=$T/dat/dest/Uninst.exe
size=$(wc -c < "$T/dat/Setup.exe")
[ "$(u32 "$U" 48)" = "$size" ] && [ "$(u32 "$U" 52)" = 1 ] || fail "marks of the copy of a whole program"
cmp -l "$T/dat/Setup.exe" "$U" 2>/dev/null | while read -r pos a b; do
  [ "$pos" -ge 49 ] && [ "$pos" -le 56 ] || { [ "$pos" -gt $((pe + 24 + 64)) ] && [ "$pos" -le $((pe + 24 + 68)) ]; } \
    || fail "the copy differs from the program at byte $((pos - 1))"
done
tail -c +"$((size + 1))" "$U" > "$T/dat/Uninstall.dat"
"$MKSETUP" list "$T/dat/Uninstall.dat" > "$T/mk.txt" || fail "mksetup list of the copy's data"
grep -qF "Product: $NAME" "$T/mk.txt" || { cat "$T/mk.txt"; fail "copy's data"; }
echo "uninstaller copy: all checks passed"

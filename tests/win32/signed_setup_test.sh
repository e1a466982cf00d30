#!/bin/bash
# The sample's Setup.exe signed as a vendor signs it, with a throw-away
# certificate: the signature verifies, mksetup and Setup itself still accept
# the setup data, the wizard installs, and the Uninst.exe it writes is a
# well-formed unsigned program (no certificate entry, a right checksum) that
# removes the installation again.
# Usage: signed_setup_test.sh WINE_RUN SAMPLE_SETUP_EXE MKSETUP UI_DRIVER OBJDUMP
. "$(dirname "$0")/../lib.sh"
WINE_RUN=$1 SAMPLE=$2 MKSETUP=$3 DRIVER=$4 OBJDUMP=$5
T=$(dirname "$DRIVER")/signed-setup-test
fresh "$T" "$T/vst" "$T/digi"
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
security_entry() { "$OBJDUMP" -p "$1" | sed -n 's/^Entry 4 \([0-9a-f]*\) \([0-9a-f]*\) Security Directory/\1 \2/p'; }
# The current and the calculated checksum as osslsigncode reports them (one
# line when they agree).
checksums() {
  set -- $(osslsigncode verify -in "$1" 2>&1 | sed -n 's/^\([A-Z][a-z]* \)\{0,1\}PE checksum *: *//p')
  echo "$1 ${2:-$1}"
}
running=
trap '[ -z "$running" ] || kill "$running" 2>/dev/null || true' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$T/key.pem" -out "$T/cert.pem" -days 2 \
  -subj "/CN=Plug-in Installer Test" >/dev/null 2>&1 || fail "openssl"
osslsigncode sign -certs "$T/cert.pem" -key "$T/key.pem" -in "$SAMPLE" -out "$T/Setup.exe" >/dev/null \
  || fail "signing failed"
osslsigncode verify -CAfile "$T/cert.pem" -in "$T/Setup.exe" >"$T/verify.txt" 2>&1 \
  || { cat "$T/verify.txt"; fail "the signed installer does not verify"; }
N=$(u32 "$T/Setup.exe" 48)
set -- $(security_entry "$T/Setup.exe")
[ $((0x$1)) -ge "$N" ] && [ $((0x$2)) -gt 0 ] || fail "no certificate table behind the setup data: $*"
"$MKSETUP" verify "$T/Setup.exe" >"$T/mk.txt" 2>&1 || { cat "$T/mk.txt"; fail "mksetup verify"; }

# The wizard, page by page; the plug-in folders are the test's own.
"$WINE_RUN" "$T/Setup.exe" >"$T/setup.txt" 2>&1 &
running=$!
W=(--title "Brindle Echo Setup")
"$WINE_RUN" "$DRIVER" \
  page "${W[@]}" --heading "Welcome to Brindle Echo Setup" --then click "${W[@]}" --button "&Next >" \
  --then page "${W[@]}" --heading "License Agreement" --then click "${W[@]}" --button "&Yes" \
  --then page "${W[@]}" --heading "VST Plugin Installation" --then type "${W[@]}" --text "$(win "$T/vst")" \
  --then click "${W[@]}" --button "&Next >" \
  --then page "${W[@]}" --heading "Pro Tools Plugin Installation" --then type "${W[@]}" --text "$(win "$T/digi")" \
  --then click "${W[@]}" --button "&Next >" \
  --then page "${W[@]}" --heading "Destination Folder" --then type "${W[@]}" --text "$(win "$T/Echo")" \
  --then click "${W[@]}" --button "&Next >" \
  --then page "${W[@]}" --heading "Create Shortcuts" --then click "${W[@]}" --button "&Install" \
  --then page "${W[@]}" --heading "Installation Completed" --timeout-ms 120000 \
  --then click "${W[@]}" --button "Show &Readme.txt" --then click "${W[@]}" --button "&Finish" \
  >"$T/driver.txt" 2>&1 || { cat "$T/driver.txt" "$T/setup.txt"; fail "the wizard did not install"; }
wait "$running" || fail "Setup's exit code $?"
running=
U=$T/Echo/Uninst.exe
for f in "$T/Echo/Readme.txt" "$T/vst/Brindle Echo.dll" "$T/digi/Brindle Echo.dpm" "$U"; do
  [ -f "$f" ] || fail "not installed: $f"
done

# Uninst.exe: the installer's image without its signature, well-formed.
[ "$(u32 "$U" 48)" = "$N" ] && [ "$(u32 "$U" 52)" = 1 ] || fail "marks of Uninst.exe"
case "$(security_entry "$U")" in
  *[1-9a-f]*|"") fail "certificate entry of Uninst.exe: $(security_entry "$U")" ;;
esac
"$OBJDUMP" -p "$U" >/dev/null 2>"$T/objdump.txt" && [ ! -s "$T/objdump.txt" ] \
  || { cat "$T/objdump.txt"; fail "objdump reads Uninst.exe with complaints"; }
if osslsigncode verify -in "$U" >"$T/uverify.txt" 2>&1; then fail "Uninst.exe verifies as signed"; fi
grep -q "No signature found" "$T/uverify.txt" || { cat "$T/uverify.txt"; fail "osslsigncode: not plainly unsigned"; }
# osslsigncode drops an odd last byte, which Windows counts as a word padded
# with zero: a copy padded so has the same sum and a length one greater.
cp "$U" "$T/even.exe"
[ $(($(wc -c <"$U") % 2)) = 0 ] || printf '\0' >>"$T/even.exe"
set -- $(checksums "$T/even.exe")
[ $# = 2 ] && [ $((0x$1 + $(wc -c <"$T/even.exe") - $(wc -c <"$U"))) = $((0x$2)) ] \
  || { cat "$T/uverify.txt"; fail "checksum of Uninst.exe (current, calculated): $*"; }
"$MKSETUP" verify "$U" >"$T/mk.txt" 2>&1 || { cat "$T/mk.txt"; fail "mksetup verify of Uninst.exe"; }

"$WINE_RUN" "$U" >"$T/uninst.txt" 2>&1 &
running=$!
"$WINE_RUN" "$DRIVER" wait-and-press --title Confirm --button "&Yes" \
  --then wait-and-press --title Information --button OK --print-text >"$T/texts.txt" 2>&1 \
  || { cat "$T/texts.txt" "$T/uninst.txt"; fail "Uninst.exe did not ask and report"; }
wait "$running" || fail "Uninst.exe's exit code $?"
running=
grep -qx "Uninstallation successfully completed." <(tr -d '\r' <"$T/texts.txt") \
  || fail "Uninst.exe: $(cat "$T/texts.txt")"
vanishes 30 "$T/Echo"
# The plug-in folders existed before: they stay, empty.
for d in vst digi; do
  [ -d "$T/$d" ] && [ -z "$(ls -A "$T/$d")" ] || fail "the $d folder is gone or not empty: $(ls -A "$T/$d")"
done
echo "signed setup: all checks passed"

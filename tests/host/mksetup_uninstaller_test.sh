#!/bin/sh
# mksetup list and verify on an uninstaller's data, as support staff use them:
# Uninstall.dat and an Uninst.exe that carries it, and data that is damaged.
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
uninstall_record 'FC:\\Echo\\Echo.dll\r\nM\\Software\\Brindle\r\nEC:\\Echo\\\r\n' 'Brindle Echo' > "$T/Uninstall.dat"

expect_rc 0 "$MKSETUP" list "$T/Uninstall.dat"
cat > "$T/want" <<'END'
Uninstaller
Version: 2.01
Product: Brindle Echo

Install log, 3 lines:
  FC:\Echo\Echo.dll
  M\Software\Brindle
  EC:\Echo\
END
diff "$T/want" "$T/out" || fail "list of Uninstall.dat"
expect_rc 0 "$MKSETUP" verify "$T/Uninstall.dat"
grep -q "OK, uninstaller, version 2.01, 3 log lines" "$T/out" || fail "verify: $(cat "$T/out")"

# Uninst.exe: a program image with the data at its payload offset, flag 1.
{ printf 'MZ'; head -c 46 /dev/zero; le32 4096; le32 1; head -c 4040 /dev/zero; cat "$T/Uninstall.dat"; } > "$T/Uninst.exe"
expect_rc 0 "$MKSETUP" list "$T/Uninst.exe"
diff "$T/want" "$T/out" || fail "list of Uninst.exe"
expect_rc 0 "$MKSETUP" verify "$T/Uninst.exe"
expect_rc 1 "$MKSETUP" extract "$T/Uninst.exe" "$T/x"
grep -q "an uninstaller, not an installer" "$T/err" || fail "extract: $(cat "$T/err")"

# An uninstaller whose data lies beside it.
{ printf 'MZ'; head -c 46 /dev/zero; le32 0; le32 1; head -c 200 /dev/zero; } > "$T/Bare.exe"
expect_rc 1 "$MKSETUP" list "$T/Bare.exe"
grep -q "reads Uninstall.dat beside it" "$T/err" || fail "bare uninstaller: $(cat "$T/err")"

# Damage: lengths that lie, a wrong signature, a line without kind letter.
uninstall_record 'FC:\\x\r\n' '' 2147483647 > "$T/huge.dat"
expect_rc 1 "$MKSETUP" list "$T/huge.dat"
grep -q "read error" "$T/err" || fail "huge log length: $(cat "$T/err")"
uninstall_record 'FC:\\x\r\n' '' 4294967295 > "$T/negative.dat"
expect_rc 1 "$MKSETUP" verify "$T/negative.dat"
grep -q "negative log length" "$T/err" || fail "negative log length: $(cat "$T/err")"
uninstall_record 'FC:\\x\r\nXC:\\y\r\n' '' > "$T/letter.dat"
expect_rc 0 "$MKSETUP" list "$T/letter.dat"
expect_rc 1 "$MKSETUP" verify "$T/letter.dat"
grep -q "line 2 is not a kind letter" "$T/err" || fail "bad letter: $(cat "$T/err")"
{ printf 'MZ'; head -c 46 /dev/zero; le32 256; le32 1; head -c 200 /dev/zero; printf 'KX/UNS/2'; tail -c +9 "$T/Uninstall.dat"; } > "$T/Bad.exe"
expect_rc 1 "$MKSETUP" verify "$T/Bad.exe"
grep -q "Invalid uninstall data signature" "$T/err" || fail "signature: $(cat "$T/err")"
echo "mksetup on uninstallers: all checks passed"

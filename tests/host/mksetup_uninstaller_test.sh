#!/bin/sh
# mksetup list, verify and plan on an uninstaller's data, as support staff use
# them: Uninstall.dat and an Uninst.exe that carries it, and data that is
# damaged.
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
# plan: an installation's log, with a line carried from 2.00 and two that
# no installation writes, on a machine with the usual folders.
log=$(sed 's/\\/\\\\/g; s/$/\\r\\n/' <<'END' | tr -d '\n'
EC:\
EC:\Program Files\
DC:\Program Files\Brindle\
DC:\Program Files\Brindle\Echo 2\
FC:\Program Files\Brindle\Echo 2\Readme.txt
DC:\Program Files\Brindle\Echo 2\Docs\
FC:\Program Files\Brindle\Echo 2\Docs\Manual.pdf
EC:\Program Files\Common Files\
DC:\Program Files\Common Files\VST3\
FC:\Program Files\Common Files\VST3\Brindle Echo.vst3
DC:\Users\User\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Brindle\
FC:\Users\User\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Brindle\Echo Readme.lnk
U\Software\Brindle\Echo\2.0
M\Software\Brindle\Echo\2.0
M\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.01
M\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.00
CEcho.Preset\shell
TC:\Windows\
END
)
uninstall_record "$log" 'Brindle Echo' > "$T/Echo.dat"
{ printf 'MZ'; head -c 46 /dev/zero; le32 512; le32 1; head -c 456 /dev/zero; cat "$T/Echo.dat"; } > "$T/Uninst.exe"
cat > "$T/want" <<'END'
Brindle Echo 2.01: what its uninstaller does on a machine with the usual folders
Uninstaller's folder: C:\Program Files\Brindle\Echo 2
Removing, from the log's last line up:
  pass over folder C:\Windows\ (a whole folder outside the uninstaller's)
  pass over key HKCR\Echo.Preset\shell (a key of Windows or of another program)
  pass over key HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.00 (a key of Windows or of another program)
  delete key HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindle Echo 2.01
  delete key HKLM\Software\Brindle\Echo\2.0
  delete key HKCU\Software\Brindle\Echo\2.0
  remove file C:\Users\User\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Brindle\Echo Readme.lnk
  remove folder C:\Users\User\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Brindle\ once empty
  remove file C:\Program Files\Common Files\VST3\Brindle Echo.vst3
  keep folder C:\Program Files\Common Files\VST3\ (a plug-in or shell folder)
  keep folder C:\Program Files\Common Files\ (it existed before)
  remove file C:\Program Files\Brindle\Echo 2\Docs\Manual.pdf
  remove folder C:\Program Files\Brindle\Echo 2\Docs\ once empty
  remove file C:\Program Files\Brindle\Echo 2\Readme.txt
  remove folder C:\Program Files\Brindle\Echo 2\ once empty, by the batch file after the uninstaller has ended
  remove folder C:\Program Files\Brindle\ once empty, by the batch file after the uninstaller has ended
  keep folder C:\Program Files\ (it existed before)
  keep folder C:\ (it existed before)
END
for file in Uninst.exe Echo.dat; do
  expect_rc 0 "$MKSETUP" plan "$T/$file"
  diff "$T/want" "$T/out" || fail "plan of $file"
done
# Damaged data is no product folder either.
expect_rc 1 "$MKSETUP" plan "$T/Bad.exe"
grep -q "Invalid uninstall data signature" "$T/err" || fail "plan of damaged data: $(cat "$T/err")"
echo "mksetup on uninstallers: all checks passed"

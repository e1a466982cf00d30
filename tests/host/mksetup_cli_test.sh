#!/bin/sh
# The packer's command line as a vendor uses it: build, plan, list, verify, extract,
# reproducible output, exit codes, a failed build leaving the old file, and
# outputs that others sharing the machine cannot redirect.
. "$(dirname "$0")/../lib.sh"
MKSETUP=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

P=$T/product
mkdir -p "$P/Main/Docs" "$P/Vst"
printf '[Setup]\nProductName=Echo\nRegistryRoot=Software\\Brindle\\Echo\nDefaultFolder=Brindle\\Echo %%d\n[Components]\nMain=$ProgramFolder\n' > "$P/Setup.ini"
printf 'Licence\n' > "$P/Setup.lic"
cp "$(dirname "$0")/../../examples/echo/Setup.jpg" "$P/"
head -c 100000 /dev/urandom > "$P/Main/Echo.dll"
printf 'manual' > "$P/Main/Docs/Manual.txt"
: > "$P/Main/Empty.txt"
# A stand-in program image: an MZ header is all the packer looks at.
{ printf 'MZ'; head -c 4094 /dev/zero; } > "$T/stub.exe"

expect_rc 0 "$MKSETUP" build "$P" -o "$T/Setup.exe" --version 2.01 --stub "$T/stub.exe" --date "2024-05-01 10:30"
grep -q "6 files" "$T/out" || fail "summary: $(cat "$T/out")"
[ ! -s "$T/err" ] || fail "extra output on a pipe: $(cat "$T/err")"
# Payload offset at byte 48 is the stub's size, the flag at 52 is 0.
[ "$(od -An -tu4 -j48 -N4 "$T/Setup.exe" | tr -d ' ')" = 4096 ] || fail "payload offset"
[ "$(od -An -tu4 -j52 -N4 "$T/Setup.exe" | tr -d ' ')" = 0 ] || fail "uninstaller flag"

expect_rc 0 "$MKSETUP" list "$T/Setup.exe"
grep -q "Version: 2.01" "$T/out" && grep -q "2024-05-01 10:30:00" "$T/out" \
  && grep -q "100000 .*Echo.dll" "$T/out" && grep -q "Docs/" "$T/out" || { cat "$T/out"; fail list; }

expect_rc 0 "$MKSETUP" verify "$T/Setup.exe"
expect_rc 0 "$MKSETUP" extract "$T/Setup.exe" "$T/x"
diff -r "$P" "$T/x" || fail "extracted tree differs"

# Reproducible: same inputs and date, same bytes; SOURCE_DATE_EPOCH as the date.
expect_rc 0 "$MKSETUP" build "$P" -o "$T/a.dat" --dat --version 2.01 --date @1700000000
touch "$P/Main/Echo.dll"
expect_rc 0 env SOURCE_DATE_EPOCH=1700000000 "$MKSETUP" build "$P" -o "$T/b.dat" --dat --version 2.01 --jobs 1
cmp "$T/a.dat" "$T/b.dat" || fail "not reproducible"
expect_rc 0 "$MKSETUP" verify "$T/a.dat"

# A damaged installer fails verification with the installer's own message.
cp "$T/Setup.exe" "$T/bad.exe"
b=$(od -An -tu1 -j5000 -N1 "$T/bad.exe" | tr -d ' ')
printf "\\$(printf '%03o' $(((b + 1) % 256)))" | dd of="$T/bad.exe" bs=1 seek=5000 conv=notrunc 2>/dev/null
cmp -s "$T/Setup.exe" "$T/bad.exe" && fail "the damage did not change the file"
expect_rc 1 "$MKSETUP" verify "$T/bad.exe"
grep -q "corrupted" "$T/err" || fail "damage message: $(cat "$T/err")"

# Bad input: clear error naming the file, exit 1, the earlier output untouched.
cp "$T/Setup.exe" "$T/before.exe"
rm "$P/Setup.lic"
expect_rc 1 "$MKSETUP" build "$P" -o "$T/Setup.exe" --version 2.01 --stub "$T/stub.exe"
grep -q "Setup.lic" "$T/err" || fail "missing licence not named"
cmp "$T/Setup.exe" "$T/before.exe" || fail "failed build changed the output"
[ -z "$(ls "$T" | grep '\.tmp')" ] || fail "temporary file left behind"
printf 'Licence\n' > "$P/Setup.lic"

expect_rc 1 "$MKSETUP" build "$P" -o "$T/x.exe" --version 2.01 --stub "$T/Setup.exe"
grep -q "already carries setup data" "$T/err" || fail "packed stub accepted"
expect_rc 1 "$MKSETUP" build "$P" -o "$T/x.exe" --version abc --stub "$T/stub.exe"
grep -q "'abc' is not a valid version number" "$T/err" || fail "bad version"

# A shared machine: mksetup writes only files it makes new, never through a
# link someone planted where it writes, packs no link, and a run that fails
# part-way (here: a file size limit) leaves no partial file.
printf 'precious' > "$T/victim"
untouched() { [ "$(cat "$T/victim")" = precious ] || fail "$1: wrote through a link"; }
mkdir "$T/shared"
ln -s "$T/victim" "$T/shared/Setup.ini"
expect_rc 1 "$MKSETUP" extract "$T/Setup.exe" "$T/shared"
grep -q "not an empty folder" "$T/err" || fail "non-empty target: $(cat "$T/err")"
untouched "extract into a folder holding a link"
# The temporary file's name ends in the process id, which exec keeps.
expect_rc 1 sh -c 'ln -s "$1" "$2.tmp$$" && exec "$3" build "$4" -o "$2" --version 2.01 --stub "$5"' \
  sh "$T/victim" "$T/planted.exe" "$MKSETUP" "$P" "$T/stub.exe"
grep -q "planted.exe.tmp[0-9]*\". File exists" "$T/err" || fail "planted temporary file: $(cat "$T/err")"
untouched "build over a planted temporary file"
[ ! -e "$T/planted.exe" ] || fail "build went on after a planted temporary file"
ln -s "$T/victim" "$T/linked.exe"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/linked.exe" --version 2.01 --stub "$T/stub.exe"
untouched "build to a link"
[ -f "$T/linked.exe" ] && [ ! -L "$T/linked.exe" ] || fail "the output link was not replaced by the installer"
for target in "$T/victim" "$T/shared"; do
  ln -s "$target" "$P/Main/Stray"
  expect_rc 1 "$MKSETUP" build "$P" -o "$T/stray.exe" --version 2.01 --stub "$T/stub.exe"
  grep -q "Main/Stray: a symbolic link" "$T/err" || fail "link to $target packed: $(cat "$T/err")"
  rm "$P/Main/Stray"
done
limited() { (ulimit -f 16; trap '' XFSZ; exec "$@"); }
expect_rc 1 limited "$MKSETUP" build "$P" -o "$T/limited.exe" --version 2.01 --stub "$T/stub.exe"
[ -z "$(ls "$T" | grep limited)" ] || fail "failed build left $(ls "$T" | grep limited)"
expect_rc 1 limited "$MKSETUP" extract "$T/Setup.exe" "$T/limited"
[ -f "$T/limited/Main/Docs/Manual.txt" ] || fail "extraction failed before the large file"
[ ! -e "$T/limited/Main/Echo.dll" ] || fail "failed extraction left a partial file"

# The configuration is checked with the installer's own reader before packing.
cp "$P/Setup.ini" "$T/good.ini"
check_config() {  # expected-rc grep-pattern
  expect_rc "$1" "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
  grep -q -- "$2" "$T/err" || fail "config check: wanted '$2', got: $(cat "$T/err")"
}
printf '[Setup]\nProductName=Echo\nDefaultFolder=Echo\n' > "$P/Setup.ini"
check_config 1 "Setup.ini: Invalid configuration in Setup.ini: \\[Setup\\] RegistryRoot is missing or empty"
printf '[Setup]\nRegistryRoot=X\nDefaultFolder=Echo %%s\n' > "$P/Setup.ini"
check_config 1 "Setup.ini:3: Format 'Echo %s' invalid or incompatible with argument"
printf '[Setup]\nRegistryRoot=X\nDefaultFolder=E\nIsBundle=1\nBundleRegistryRoot=Y\n' > "$P/Setup.ini"
check_config 1 "BundleInfo.ini: missing"
printf 'Echo=2.01\nReverb=1.60\n' > "$P/BundleInfo.ini"
check_config 1 "BundleInfo.ini:2: Invalid argument to time encode"
printf 'Echo=beta,Brindle Echo\n' > "$P/BundleInfo.ini"
check_config 1 "BundleInfo.ini:1: 'beta' is not a valid version number"
rm "$P/BundleInfo.ini"
{ cat "$T/good.ini"; printf 'Missing=$ProgramFolder\n'; } > "$P/Setup.ini"
check_config 0 "Setup.ini:7: warning: \\[Components\\] names the folder \"Missing\""
# Lines that can only give a relative path, which the installer passes over
# (an error), and a caption that a file name cannot hold (a warning).
while IFS='|' read -r line pattern; do
  { cat "$T/good.ini"; printf '%s\n' "$line"; } > "$P/Setup.ini"
  check_config 1 "Setup.ini:7: \\[Components\\] \"$pattern\" is no full path and would be passed over"
done <<'CASES'
Main=Brindle\Echo|Brindle\\Echo
Main=\Brindle|\\Brindle
Main=C:Brindle|C:Brindle
CASES
{ cat "$T/good.ini"; printf '[Folders]\nPresets=Presets\n'; } > "$P/Setup.ini"
check_config 1 'Setup.ini:8: \[Folders\] "Presets" is no full path'
{ cat "$T/good.ini"; printf '[Shortcuts]\nStartMenu=Readme.txt,Readme\n'; } > "$P/Setup.ini"
check_config 1 'Setup.ini:8: \[Shortcuts\] "Readme.txt" is no full path'
{ cat "$T/good.ini"; printf '[Shortcuts]\nDesktop=$ProgramFolder\\Readme.txt,$ProductName: Notes?\n'; } > "$P/Setup.ini"
check_config 0 'Setup.ini:8: warning: \[Shortcuts\] caption "Echo: Notes?" holds characters that a file name cannot; the link is named "Echo_ Notes_"'
sed 's/^RegistryRoot=.*/RegistryRoot=Software\\Microsoft\\Echo/' "$T/good.ini" > "$P/Setup.ini"
check_config 0 'Setup.ini:3: warning: \[Setup\] RegistryRoot "Software\\Microsoft\\Echo" lies where the uninstaller never deletes keys'
# Full paths and folder variables pass without a word.
{ cat "$T/good.ini"; printf 'Main=D:\\Echo\nMain=\\\\server\\share\\Echo\nMain=%%Presets\\x\n[Folders]\nPresets=$Documents\\P\n[Shortcuts]\nStartMenu=$ProgramFolder\\Readme.txt\n'; } > "$P/Setup.ini"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
grep -q "full path\|caption" "$T/err" && fail "full paths reported: $(cat "$T/err")"
cp "$T/good.ini" "$P/Setup.ini"
# The side picture: a warning when it is missing, an error when it is no JPEG
# or larger than the installer decodes (a header claiming 43690 x 32769).
mv "$P/Setup.jpg" "$T/Setup.jpg"
check_config 0 "Setup.jpg: warning: missing"
printf 'GIF89a' > "$P/Setup.jpg"
check_config 1 "Setup.jpg: Not a JPEG file"
cp "$T/Setup.jpg" "$P/Setup.jpg"
frame=$(LC_ALL=C grep -obaP '\xff\xc0' "$P/Setup.jpg" | head -n 1 | cut -d: -f1)
printf '\200\001\252\252' | dd of="$P/Setup.jpg" bs=1 seek=$((frame + 5)) conv=notrunc 2>/dev/null
check_config 1 "Setup.jpg: the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)"
mv "$T/Setup.jpg" "$P/Setup.jpg"

# What an installation would do with the default answers, on a machine
# without an earlier installation: the sample as a whole, then a bundle.
S=$(dirname "$0")/../../examples/echo
expect_rc 0 "$MKSETUP" plan "$S" --version 2.01 --date "2024-05-06 10:00"
main=$(cat "$S/Main/"* | wc -c); digi=$(cat "$S/Digi/"* | wc -c)
D='C:\Program Files\Brindle\Echo 2'
K='\Software\Brindle\Echo\2.0'
cat > "$T/want" <<PLAN
Brindle Echo 2.01: what an installation with the default answers does
Destination folder: $D
VST plug-in folder: (none)
VST 3 plug-in folder: C:\\Program Files\\Common Files\\VST3
Required space: $((main + 2 * digi)) bytes
Copying files:
  copy Main to $D ($main bytes)
  copy Vst to $D (0 bytes)
  copy VstX to $D (0 bytes)
  copy VstX to C:\\Program Files\\Common Files\\VST3 (0 bytes; .dll as .vst3)
  copy VstX to $D (0 bytes; .dll as .vst3)
  copy Digi to C:\\Program Files\\Common Files\\Digidesign\\DAE\\Plug-Ins ($digi bytes)
  copy Digi to $D ($digi bytes)
Creating settings:
  remember HKCU$K for the uninstaller
  remember HKLM$K for the uninstaller
  set HKLM$K Location = "$D\\" (string)
  set HKLM$K VersionString = "2.01" (string)
  set HKLM$K HelpFileName = "$D\\Brindle Echo.chm" (string)
  set HKLM$K PurchaseUrl = "" (string)
Shortcuts:
  Start menu: C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Brindle\\Brindle Echo Readme.lnk to $D\\Readme.txt
Uninstaller:
  write $D\\Uninst.exe, listed as "Brindle Echo 2.01" under the key "Brindle Echo 2.01"
PLAN
diff "$T/want" "$T/out" || fail "plan of the sample"
B=$T/bundle
mkdir -p "$B/A" "$B/B" "$B/Shared"
printf 'aaaa' > "$B/A/a.dll"; printf 'bb' > "$B/B/b.dll"; printf 's' > "$B/Shared/s.txt"
printf 'Licence\n' > "$B/Setup.lic"
printf 'A=1.10\nB=2.01,Brindle Bee\n' > "$B/BundleInfo.ini"
printf '%s\n' '[Setup]' 'ProductName=Brindle Bundle' 'RegistryRoot=Software\Brindle\Bundle' \
  'DefaultFolder=Brindle\Bundle' 'IsBundle=1' 'BundleRegistryRoot=Software\Brindle' 'PersonalizeOwner=Owner' \
  '[Components]' '$BundleItem=$ProgramFolder\$BundleItem' '$BundleItem=$Vst3PluginFolder' 'Shared=$ProgramFolder' \
  '[ComponentsOptions]' 'Shared=NoOverwrite' '[CallLibraries]' 'Initialize=$ProgramFolder\A\a.dll' \
  '[RegistrySettings]' '$BundleItem\Name=$BundleItemProductName' '$BundleItem\Size=#$10' \
  '[Shortcuts]' 'Desktop=$ProgramFolder\$BundleItem' 'Desktop=$ProgramFolder\Shared\s.txt,Notes' > "$B/Setup.ini"
cp "$S/Setup.jpg" "$B/"
expect_rc 0 "$MKSETUP" plan "$B" --date "2024-05-06 10:00"
D='C:\Program Files\Brindle\Bundle'
V='C:\Program Files\Common Files\VST3'
# Each selected item in a pass of its own, stamped with its version as time
# of day, then the product's lines; a line that names an item is none
# outside a pass, and a link to a folder variable that expands to nothing is
# none either.
grep '^  copy\|^  desktop\|^  call' "$T/out" > "$T/actions"
cat > "$T/want" <<PLAN
  copy A to $D\\A (4 bytes; dated 2024-05-06 01:10)
  copy A to $V (4 bytes; .dll as .vst3; dated 2024-05-06 01:10)
  copy Shared to $D (1 bytes; existing files kept; dated 2024-05-06 01:10)
  copy B to $D\\B (2 bytes; dated 2024-05-06 02:01)
  copy B to $V (2 bytes; .dll as .vst3; dated 2024-05-06 02:01)
  copy Shared to $D (1 bytes; existing files kept; dated 2024-05-06 02:01)
  copy Shared to $D (1 bytes; existing files kept)
  call Initialize in $D\\A\\a.dll
  desktop: C:\\Users\\User\\Desktop\\Notes.lnk to $D\\Shared\\s.txt
PLAN
diff "$T/want" "$T/actions" || fail "bundle plan: copies, calls and links"
while read -r line; do
  grep -qF -- "$line" "$T/out" || { cat "$T/out"; fail "bundle plan lacks: $line"; }
done <<PLAN
Required space: 1 bytes
set HKCU\\Software\\Brindle\\Bundle\\1.0 Owner = "User" (string)
set HKCU\\Software\\Brindle\\A\\1.0 Name = "A" (string)
set HKCU\\Software\\Brindle\\A\\1.0 Size = 16 (DWORD)
set HKCU\\Software\\Brindle\\B\\2.0 Name = "Brindle Bee" (string)
write $D\\Uninst.exe, listed as "Brindle Bundle" under the key "Brindle Bundle"
PLAN
expect_rc 1 "$MKSETUP" plan "$T/none"
expect_rc 2 "$MKSETUP" plan "$B" --version

# Usage errors exit 2; --help documents every option.
expect_rc 2 "$MKSETUP"
expect_rc 2 "$MKSETUP" build "$P"
expect_rc 2 "$MKSETUP" build "$P" -o x --version 1.0 --bogus
expect_rc 2 "$MKSETUP" build "$P" -o x --version 1.0 --date yesterday
expect_rc 0 "$MKSETUP" --help
for opt in -o --version --stub --date --dat --jobs plan list verify extract; do
  grep -q -- "$opt" "$T/out" || fail "--help does not mention $opt"
done
echo "mksetup command line: all checks passed"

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
pe_stub "$T/stub.exe" x86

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

# The two kinds of installer: --arch picks the bare program beside mksetup
# (Setup.exe or Setup64.exe) and refuses a stub of another kind; list and
# verify name the kind.
mkdir "$T/bin"
cp "$MKSETUP" "$T/bin/mksetup"
pe_stub "$T/bin/Setup.exe" x86
pe_stub "$T/bin/Setup64.exe" x64
pe_stub "$T/arm.exe" arm64
while IFS='|' read -r args rc says; do
  # shellcheck disable=SC2086 # args is a list of words
  expect_rc "$rc" "$T/bin/mksetup" build "$P" -o "$T/k.exe" --version 2.01 $args
  if [ "$rc" = 0 ]; then
    expect_rc 0 "$T/bin/mksetup" verify "$T/k.exe"
    grep -q "OK, $says, version 2.01" "$T/out" || fail "verify after build $args: $(cat "$T/out")"
    expect_rc 0 "$T/bin/mksetup" list "$T/k.exe"
    grep -q "^Kind: *$says\$" "$T/out" || fail "list after build $args: $(cat "$T/out")"
  else
    grep -qF -- "$says" "$T/err" || fail "build $args: $(cat "$T/err")"
  fi
done <<CASES
|0|x86 installer
--arch x64|0|x64 installer
--arch x86|0|x86 installer
--stub $T/bin/Setup64.exe|0|x64 installer
--arch x64 --stub $T/bin/Setup.exe|1|Setup.exe: an x86 program, but --arch x64 needs an x64 one
--arch x86 --stub $T/arm.exe|1|arm.exe: an unknown program, but --arch x86 needs an x86 one
--arch arm64|2|--arch: expected x86 or x64, got arm64
--arch x64 --dat|2|--dat and --arch exclude each other
CASES

# Plug-ins in the hosts' folders must fit the program they are packed onto:
# --arch, else the stub's own processor, else x86; Setup.dat and plan serve
# either program and leave that out. A refusal names the file.
Q=$T/plugins
mkdir -p "$Q/Vst" "$Q/Vst Echo"
printf '%s\n' '[Setup]' 'RegistryRoot=Software\Brindle\Q' 'DefaultFolder=Q' \
  '[Components]' 'Vst=$VstPluginFolder' > "$Q/Setup.ini"
cp "$P/Setup.lic" "$P/Setup.jpg" "$Q/"
pe_stub "$Q/Vst/Echo.dll" x64 dll
x64_in_x86="$Q/Vst/Echo.dll: error: an x64 DLL in an x86 installer, which puts it where 32-bit hosts look (\$VstPluginFolder), and no 64-bit host finds it there: pack with --arch x64"
while IFS='|' read -r args rc says; do
  # shellcheck disable=SC2086 # args is a list of words
  expect_rc "$rc" "$T/bin/mksetup" $args
  if [ -n "$says" ]; then
    grep -qF -- "$says" "$T/err" || fail "$args: $(cat "$T/err")"
  else
    [ ! -s "$T/err" ] || fail "$args: $(cat "$T/err")"
  fi
done <<CASES
build $Q -o $T/q.exe --version 2.01|1|$x64_in_x86
build $Q -o $T/q.exe --version 2.01 --stub $T/bin/Setup.exe|1|$x64_in_x86
build $Q -o $T/q.exe --version 2.01 --arch x64|0|
build $Q -o $T/q.exe --version 2.01 --stub $T/bin/Setup64.exe|0|
build $Q -o $T/q.dat --version 2.01 --dat|0|
plan $Q|0|
CASES
# A bundle item's folder, for each item.
printf '%s\n' '[Setup]' 'RegistryRoot=Software\Brindle\Q' 'DefaultFolder=Q' 'IsBundle=1' \
  'BundleRegistryRoot=Software\Brindle' '[Components]' 'Vst $BundleItem=$VstPluginFolder' > "$Q/Setup.ini"
printf 'Echo=1.00\n' > "$Q/BundleInfo.ini"
pe_stub "$Q/Vst Echo/Echo.dll" x86 dll
expect_rc 1 "$T/bin/mksetup" build "$Q" -o "$T/q.exe" --version 2.01 --arch x64
grep -qF "$Q/Vst Echo/Echo.dll: error: an x86 DLL in an x64 installer" "$T/err" || fail "bundle item: $(cat "$T/err")"

# Reproducible: same inputs and date, same bytes; SOURCE_DATE_EPOCH as the date.
expect_rc 0 "$MKSETUP" build "$P" -o "$T/a.dat" --dat --version 2.01 --date @1700000000
touch "$P/Main/Echo.dll"
expect_rc 0 env SOURCE_DATE_EPOCH=1700000000 "$MKSETUP" build "$P" -o "$T/b.dat" --dat --version 2.01 --jobs 1
cmp "$T/a.dat" "$T/b.dat" || fail "not reproducible"
expect_rc 0 "$MKSETUP" verify "$T/a.dat"
grep -q "OK, setup data, version 2.01" "$T/out" || fail "verify of setup data: $(cat "$T/out")"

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

# --stub takes the bare installer program only.
pe_stub "$T/plugin.dll" x86 dll
{ printf 'MZ'; head -c 4094 /dev/zero; } > "$T/mz-only.exe"
cp "$T/stub.exe" "$T/Uninst.exe"
printf '\001' | dd of="$T/Uninst.exe" bs=1 seek=52 conv=notrunc 2>/dev/null
while IFS='|' read -r stub what; do
  expect_rc 1 "$MKSETUP" build "$P" -o "$T/x.exe" --version 2.01 --stub "$T/$stub"
  grep -qF "$T/$stub: --stub takes the bare Setup.exe, the installer program without setup data; this is $what" "$T/err" \
    || fail "stub $stub: $(cat "$T/err")"
  [ ! -e "$T/x.exe" ] || fail "stub $stub: output written"
done <<'CASES'
plugin.dll|a DLL
mz-only.exe|no Windows program
Setup.exe|an installer that already carries setup data
Uninst.exe|an uninstaller
CASES

# Version texts: taken when they read back as written, else refused saying
# what they would read as.
while IFS='|' read -r text verdict; do
  if [ "$verdict" = ok ]; then
    expect_rc 0 "$MKSETUP" build "$P" -o "$T/v.dat" --dat --version "$text"
  else
    expect_rc 1 "$MKSETUP" build "$P" -o "$T/v.dat" --dat --version "$text"
    grep -qF "mksetup: --version \"$text\" $verdict" "$T/err" || fail "version $text: $(cat "$T/err")"
  fi
done <<'CASES'
2.01|ok
2.01 beta 3|ok
2.01 beta 3 (press preview)|ok
2.1|ok
2|ok
1.20.1|would read as 1.20: a version is a major number, a point, one digit of minor and one of release number (2.01)
1.200|would read as 1.20:
1.20 beta|would read as 1.20:
1.20-beta3|would read as 1.20:
abc|is no version:
CASES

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
ln -s "$T/shared" "$T/shared-link"
rm "$T/shared/Setup.ini"
expect_rc 1 "$MKSETUP" extract "$T/Setup.exe" "$T/shared-link"
[ -z "$(ls -A "$T/shared")" ] || fail "extract wrote through a link at the output folder"
rm -r "$T/shared" "$T/shared-link"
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

# The configuration is checked with the installer's own reader before
# packing; what it reports reads as compilers print it, FILE:LINE: KIND: TEXT.
cp "$P/Setup.ini" "$T/good.ini"
check_config() {  # expected-rc expected-line
  expect_rc "$1" "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
  grep -qF -- "$P/$2" "$T/err" || fail "config check: wanted '$P/$2', got: $(cat "$T/err")"
}
printf '[Setup]\nProductName=Echo\nDefaultFolder=Echo\n' > "$P/Setup.ini"
check_config 1 "Setup.ini: error: Invalid configuration in Setup.ini: [Setup] RegistryRoot is missing or empty"
printf '[Setup]\nRegistryRoot=X\nDefaultFolder=E\nIsBundle=1\nBundleRegistryRoot=Y\n' > "$P/Setup.ini"
check_config 1 "BundleInfo.ini: error: missing"
# Each case: lines put into good.ini after its line 4 (in [Setup], before
# [Components]), the exit code, and a line the check prints.
while IFS='|' read -r lines rc message; do
  printf '%b\n' "$lines" | sed "4r /dev/stdin" "$T/good.ini" > "$P/Setup.ini"
  check_config "$rc" "$message"
done <<'CASES'
ProductNmae=Echo|0|Setup.ini:5: warning: unknown key "ProductNmae" in [Setup]; did you mean "ProductName"?
Publisher=Brindle\nShortcutFolder=Brindle\nIsBundle=yes|0|Setup.ini:7: warning: IsBundle=yes is no number, so the default applies: write 1 for on, 0 for off
[Component]|0|Setup.ini:5: warning: unknown section [Component], which the installer ignores; did you mean "Components"?
productname=Brindle Echo|0|Setup.ini:2: warning: "ProductName" appears again at line 5 of [Setup]; only the last one counts, so this line is ignored
[Pages]\nVstPluginFolder|0|Setup.ini:6: warning: no "=" in this line of [Pages]; the installer ignores it
[Complete]\nReadMe=$ProgramFolder\\Readme.txt\nProdukt=Echo.exe|0|Setup.ini:7: warning: unknown key "Produkt" in [Complete]; did you mean "Product"?
[Components]\nMain=$ProgramFolder|0|Setup.ini:5: warning: [Components] appears again at line 7; only the last one counts, so the lines of this one are ignored
[Shortcuts]\nStartMenue=$ProgramFolder\\Readme.txt|0|Setup.ini:6: warning: unknown link place "StartMenue" in [Shortcuts], which the installer ignores: write StartMenu or Desktop; did you mean "StartMenu"?
[Folders]\nPresets=$ProgramFolders\\Presets|0|Setup.ini:6: warning: unknown variable "$ProgramFolders": the installer reads it as "$ProgramFolder" followed by "s"
[RegistrySettings]\nPresets=$Documnets\\Presets|0|Setup.ini:6: warning: unknown variable "$Documnets", which stays as written; did you mean "$Documents"?
[RegistrySettings]\nPresets=%Preset\\x\n[Folders]\nPresets=$Documents|0|Setup.ini:6: warning: unknown variable "%Preset", which stays as written; did you mean "%Presets"?
[CallLibraries]\nInit=$ProgramFolder\\a.dll;$ProgramFolder\\b.dll|0|Setup.ini:6: warning: "$ProgramFolder" stands twice in "$ProgramFolder\a.dll;$ProgramFolder\b.dll"; the installer replaces only its first occurrence and leaves the second as written
[ComponentsOptions]\nMain=NoOverWrite|0|Setup.ini:6: warning: unknown option "NoOverWrite" in [ComponentsOptions]: the one option is NoOverwrite, letter case as written; did you mean "NoOverwrite"?
[ComponentsOptions]\nmain=NoOverwrite|0|Setup.ini:6: warning: [ComponentsOptions] names "main", which no [Components] line names as written (letter case counts); did you mean "Main"?
[RegistrySettings]\nPaths=$ClapPluginFolder\\a;$ClapPluginFolder\\b|0|Setup.ini:6: warning: "$ClapPluginFolder" stands twice in "$ClapPluginFolder\a;$ClapPluginFolder\b"
ProductCode=Brindle Echo|1|Setup.ini:5: error: [Setup] ProductCode "Brindle Echo": only letters, digits, ".", "-" and "_", at most 64, may name the uninstall entry
DefaultFolder=Echo %s|1|Setup.ini:5: error: Format 'Echo %s' invalid or incompatible with argument: in [Setup] DefaultFolder, %d stands for the major version and %% for a percent sign
CASES
# What the vendor meant passes without a word: known names in any letter
# case where the installer ignores it, numbers written "$2A", each folder
# variable once, a caption with text variables.
printf '%s\n' '[setup]' 'productname=Echo' 'RegistryRoot=Software\Brindle\Echo' 'DefaultFolder=E %d' \
  'ProductCode=Brindle.Echo_2-x' \
  'ignoreminorversion=$0' '[Components]' 'Main=$ProgramFolder' '[Folders]' 'Presets=$Documents\P' \
  '[RegistrySettings]' 'Size=#$2A' 'Presets\Path=%Presets' 'Clap=$ClapPluginFolder' 'Aax=$AaxPluginFolder' \
  '[ComponentsOptions]' 'Main=NoOverwrite' \
  '[Shortcuts]' 'desktop=$ProgramFolder\Readme.txt,$FullProductName Readme' > "$P/Setup.ini"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
[ ! -s "$T/err" ] || fail "a correct configuration drew: $(cat "$T/err")"
# --strict: a warning fails the build, and no output is left behind.
sed 's/^ProductName=/ProductNmae=/' "$T/good.ini" > "$P/Setup.ini"
expect_rc 1 "$MKSETUP" build "$P" -o "$T/strict.exe" --version 2.01 --stub "$T/stub.exe" --strict
grep -q 'Setup.ini:2: warning: unknown key "ProductNmae"' "$T/err" && grep -q -- "--strict" "$T/err" \
  || fail "--strict: $(cat "$T/err")"
[ -z "$(ls "$T" | grep strict)" ] || fail "--strict left $(ls "$T" | grep strict)"
cp "$T/good.ini" "$P/Setup.ini"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/strict.exe" --version 2.01 --stub "$T/stub.exe" --strict

# Bundles: BundleInfo.ini as the installer reads it, each item's version
# read back as written and fit to be a time of day, each item's folders.
printf '%s\n' '[Setup]' 'RegistryRoot=X' 'DefaultFolder=E' 'IsBundle=1' 'BundleRegistryRoot=Y' \
  '[Components]' 'Main $BundleItem=$ProgramFolder' > "$P/Setup.ini"
mkdir "$P/Main Echo"
while IFS='|' read -r lines rc message; do
  printf '%b' "$lines" > "$P/BundleInfo.ini"
  check_config "$rc" "$message"
done <<'CASES'
|1|BundleInfo.ini: error: lists no product, so the wizard's bundle page could never be left
Echo=2.01\nReverb=1.60\n|1|BundleInfo.ini:2: error: version 1.60 of "Reverb" is above 23.59: the installer dates an item's files with its version as the time of day (2.01 as 02:01)
Echo=1.20.1\n|1|BundleInfo.ini:1: error: "1.20.1" would read as 1.20
Echo=beta,Brindle Echo\n|1|BundleInfo.ini:1: error: "beta" is no version
[Products]\nEcho=2.01\n|0|BundleInfo.ini:1: warning: not an item, so the installer ignores it
Echo=2.01\nReverb=1.10\n|0|Setup.ini:7: warning: [Components] folder "Main $BundleItem" is "Main Reverb" for the item "Reverb", which the product folder does not have
CASES
rm -r "$P/BundleInfo.ini" "$P/Main Echo"
{ cat "$T/good.ini"; printf 'Missing=$ProgramFolder\n'; } > "$P/Setup.ini"
check_config 0 "Setup.ini:7: warning: [Components] names the folder \"Missing\""
# Lines that can only give a relative path, which the installer passes over
# (an error), and a caption that a file name cannot hold (a warning).
while IFS='|' read -r line shown; do
  { cat "$T/good.ini"; printf '%s\n' "$line"; } > "$P/Setup.ini"
  check_config 1 "Setup.ini:7: error: [Components] \"$shown\" is no full path and would be passed over"
done <<'CASES'
Main=Brindle\Echo|Brindle\Echo
Main=\Brindle|\Brindle
Main=C:Brindle|C:Brindle
CASES
{ cat "$T/good.ini"; printf '[Folders]\nPresets=Presets\n'; } > "$P/Setup.ini"
check_config 1 'Setup.ini:8: error: [Folders] "Presets" is no full path'
{ cat "$T/good.ini"; printf '[Shortcuts]\nStartMenu=Readme.txt,Readme\n'; } > "$P/Setup.ini"
check_config 1 'Setup.ini:8: error: [Shortcuts] "Readme.txt" is no full path'
{ cat "$T/good.ini"; printf '[Shortcuts]\nDesktop=$ProgramFolder\\Readme.txt,$ProductName: Notes?\n'; } > "$P/Setup.ini"
check_config 0 'Setup.ini:8: warning: [Shortcuts] caption "Echo: Notes?" holds characters that a file name cannot; the link is named "Echo_ Notes_"'
sed 's/^RegistryRoot=.*/RegistryRoot=Software\\Microsoft\\Echo/' "$T/good.ini" > "$P/Setup.ini"
check_config 0 'Setup.ini:3: warning: [Setup] RegistryRoot "Software\Microsoft\Echo" lies where the uninstaller never deletes keys'
# Full paths and folder variables pass without a word.
{ cat "$T/good.ini"; printf 'Main=D:\\Echo\nMain=\\\\server\\share\\Echo\nMain=%%Presets\\x\n[Folders]\nPresets=$Documents\\P\n[Shortcuts]\nStartMenu=$ProgramFolder\\Readme.txt\n'; } > "$P/Setup.ini"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
[ ! -s "$T/err" ] || fail "full paths reported: $(cat "$T/err")"
cp "$T/good.ini" "$P/Setup.ini"

# Texts in the encodings editors save, packed as Windows-1252: Setup.lic in
# each (the bytes given in printf's octal), read back by extract.
utf8='Lizenz f\303\274r Echo \342\202\254\nZeile 2\n'
while IFS='|' read -r name bom convert; do
  { printf "$bom"; printf "$utf8" | iconv -f UTF-8 -t "$convert"; } > "$P/Setup.lic"
  expect_rc 0 "$MKSETUP" build "$P" -o "$T/enc.dat" --dat --version 2.01
  rm -rf "$T/enc"
  expect_rc 0 "$MKSETUP" extract "$T/enc.dat" "$T/enc"
  printf 'Lizenz f\374r Echo \200\nZeile 2\n' | cmp - "$T/enc/Setup.lic" || fail "licence in $name"
done <<'CASES'
UTF-8||UTF-8
UTF-8 with BOM|\357\273\277|UTF-8
UTF-16 LE with BOM|\377\376|UTF-16LE
UTF-16 BE with BOM|\376\377|UTF-16BE
UTF-16 LE||UTF-16LE
UTF-16 BE||UTF-16BE
Windows-1252||WINDOWS-1252
CASES
# A Setup.ini with a byte order mark reads as without one.
{ printf '\357\273\277'; cat "$T/good.ini"; } > "$P/Setup.ini"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/enc.dat" --dat --version 2.01
rm -rf "$T/enc"
expect_rc 0 "$MKSETUP" extract "$T/enc.dat" "$T/enc"
cmp "$T/good.ini" "$T/enc/Setup.ini" || fail "Setup.ini with a byte order mark"
cp "$T/good.ini" "$P/Setup.ini"
# A NUL, which would end the installer's string there, is refused at its line.
{ cat "$T/good.ini"; printf 'Main=A\000B\n'; } | iconv -f UTF-8 -t UTF-16LE > "$P/Setup.ini"
check_config 1 "Setup.ini:$(($(wc -l < "$T/good.ini") + 1)): error: a NUL character (U+0000); leave it out"
cp "$T/good.ini" "$P/Setup.ini"
# A character that Windows-1252 has no place for is refused, named, at its line.
printf 'Licence\nTick \342\234\223 here\n' > "$P/Setup.lic"
check_config 1 'Setup.lic:2: error: the character U+2713 "✓" has no place in Windows-1252'
printf 'Licence\nSmile \360\237\230\200\n' | iconv -f UTF-8 -t UTF-16 > "$P/Setup.lic"
check_config 1 'Setup.lic:2: error: the character U+1F600 "😀" has no place in Windows-1252'
printf 'Licence\n' > "$P/Setup.lic"

# Names Windows refuses, each saying which rule it breaks.
while IFS='|' read -r name rule; do
  : > "$P/Main/$name"
  expect_rc 1 "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe"
  grep -qF "Main/$name: Windows refuses the name: $rule" "$T/err" || fail "name $name: $(cat "$T/err")"
  rm "$P/Main/$name"
done <<'CASES'
COM1.txt|it is a device name
Notes.|it ends in a dot or blank, which Windows drops
a?b|it holds a control character or one of \ / : * ? " < > |
CASES

# The side picture: missing, it fails the build unless --no-picture says it
# ships beside Setup.exe; a file the installer's decoder cannot show fails it:
# no JPEG, CMYK, larger than it decodes (a header claiming 43690 x 32769) or
# arithmetic-coded (its frame marker made SOF9).
mv "$P/Setup.jpg" "$T/Setup.jpg"
check_config 1 "Setup.jpg: error: missing; the wizard cannot open without its side picture"
expect_rc 0 "$MKSETUP" build "$P" -o "$T/c.exe" --version 2.01 --stub "$T/stub.exe" --no-picture
[ ! -s "$T/err" ] || fail "--no-picture: $(cat "$T/err")"
printf 'GIF89a' > "$P/Setup.jpg"
check_config 1 "Setup.jpg: error: Not a JPEG file"
cp "$(dirname "$0")/cmyk.jpg" "$P/Setup.jpg"
check_config 1 "Setup.jpg: error: the picture's colours are CMYK, which the installer cannot show: save it as an RGB JPEG"
head -c 2000 "$T/Setup.jpg" > "$P/Setup.jpg"
check_config 1 "Setup.jpg: error: the picture is cut short (it lacks its end marker); Windows refuses it, and the wizard would not open: save it again"
cp "$T/Setup.jpg" "$P/Setup.jpg"
frame=$(LC_ALL=C grep -obaP '\xff\xc0' "$P/Setup.jpg" | head -n 1 | cut -d: -f1)
printf '\200\001\252\252' | dd of="$P/Setup.jpg" bs=1 seek=$((frame + 5)) conv=notrunc 2>/dev/null
check_config 1 "Setup.jpg: error: the picture is too large (43690 x 32769 pixels; at most 4096 x 4096)"
cp "$T/Setup.jpg" "$P/Setup.jpg"
printf '\311' | dd of="$P/Setup.jpg" bs=1 seek=$((frame + 1)) conv=notrunc 2>/dev/null
check_config 1 "Setup.jpg: error: Sorry, arithmetic coding is not implemented"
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
  with DisplayVersion = "2.01", Publisher = "Brindle Audio", InstallLocation = "$D\\", EstimatedSize = $(((main + 2 * digi + 1023) / 1024)) (KiB)
PLAN
diff "$T/want" "$T/out" || fail "plan of the sample"
B=$T/bundle
mkdir -p "$B/A" "$B/B" "$B/Shared"
pe_stub "$B/A/a.dll" x86 dll; printf 'aaaa' >> "$B/A/a.dll"
pe_stub "$B/B/b.dll" x86 dll; printf 'bb' >> "$B/B/b.dll"
printf 's' > "$B/Shared/s.txt"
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
  copy A to $D\\A (4100 bytes; dated 2024-05-06 01:10)
  copy A to $V (4100 bytes; .dll as .vst3; dated 2024-05-06 01:10)
  copy Shared to $D (1 bytes; existing files kept; dated 2024-05-06 01:10)
  copy B to $D\\B (4098 bytes; dated 2024-05-06 02:01)
  copy B to $V (4098 bytes; .dll as .vst3; dated 2024-05-06 02:01)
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
with DisplayVersion = "1.00", InstallLocation = "$D\\", EstimatedSize = 17 (KiB)
PLAN
# The CLAP and AAX folders, for a product that has such plug-ins.
M=$T/modern
mkdir -p "$M/Clap" "$M/Aax/Echo.aaxplugin/Contents/x64"
printf '%s\n' '[Setup]' 'ProductName=Echo' 'RegistryRoot=Software\Brindle\Echo' 'DefaultFolder=Brindle\Echo' \
  '[Components]' 'Clap=$ClapPluginFolder' 'Aax=$AaxPluginFolder' > "$M/Setup.ini"
cp "$S/Setup.lic" "$S/Setup.jpg" "$M/"
pe_stub "$M/Clap/Echo.clap" x64 dll
pe_stub "$M/Aax/Echo.aaxplugin/Contents/x64/Echo.aaxplugin" x64 dll
expect_rc 0 "$MKSETUP" plan "$M"
[ ! -s "$T/err" ] || fail "plan with CLAP and AAX: $(cat "$T/err")"
C='C:\Program Files\Common Files'
sed -n '/^VST 3 plug-in folder/,/^Copying files:/p' "$T/out" > "$T/folders"
cat > "$T/want" <<PLAN
VST 3 plug-in folder: $C\\VST3
CLAP plug-in folder: $C\\CLAP
AAX plug-in folder: $C\\Avid\\Audio\\Plug-Ins
Required space: 8192 bytes
Copying files:
PLAN
diff "$T/want" "$T/folders" || fail "plan: the CLAP and AAX folders"
expect_rc 1 "$MKSETUP" plan "$T/none"
expect_rc 2 "$MKSETUP" plan "$B" --version

# Usage errors exit 2; --help documents every option.
expect_rc 2 "$MKSETUP"
expect_rc 2 "$MKSETUP" build "$P"
expect_rc 2 "$MKSETUP" build "$P" -o x --version 1.0 --bogus
expect_rc 2 "$MKSETUP" build "$P" -o x --version 1.0 --date yesterday
expect_rc 0 "$MKSETUP" --help
for opt in -o --version --arch --stub --date --dat --jobs --strict --no-picture plan list verify extract; do
  grep -q -- "$opt" "$T/out" || fail "--help does not mention $opt"
done
echo "mksetup command line: all checks passed"

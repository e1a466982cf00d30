# What every test script starts with and shares; sourced first thing:
#   . "$(dirname "$0")/../lib.sh"
# Any failing command ends the script, as does a variable that is not set.
set -eu

fail() { echo "FAIL: $*" >&2; exit 1; }
# The Windows path of a Unix path, through Wine's drive Z:.
win() { echo "Z:$1" | tr / '\\'; }
# expect_rc RC COMMAND...: runs COMMAND with its output in $T/out and $T/err;
# fails, showing both, unless it exits with RC.
expect_rc() {
  want=$1; shift
  set +e; "$@" >"$T/out" 2>"$T/err"; rc=$?; set -e
  [ "$rc" = "$want" ] || { cat "$T/out" "$T/err" >&2; fail "exit $rc, wanted $want: $*"; }
}
# pe_stub FILE x86|x64|arm64 [dll]: a stand-in program image with just the headers
# that mksetup reads (MZ, the PE signature, the processor, the
# characteristics: an executable, or with "dll" a DLL), 4 KiB long.
pe_stub() {
  local machine flags='\002\001'
  case $2 in x86) machine='\114\001' ;; x64) machine='\144\206' ;; arm64) machine='\144\252' ;; esac
  [ "${3:-}" != dll ] || flags='\002\041'
  { printf 'MZ'; head -c 4094 /dev/zero; } >"$1"
  printf '\200' | dd of="$1" bs=1 seek=60 conv=notrunc 2>/dev/null
  printf "PE\\0\\0$machine" | dd of="$1" bs=1 seek=128 conv=notrunc 2>/dev/null
  printf "$flags" | dd of="$1" bs=1 seek=150 conv=notrunc 2>/dev/null
}
# machine_of PROGRAM: x86, x64 or arm64, the processor PROGRAM's PE header names.
machine_of() {
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  case $(od -An -tx1 -j$((pe + 4)) -N2 "$1" | tr -d ' ') in
    4c01) echo x86 ;; 6486) echo x64 ;; *) echo arm64 ;;
  esac
}
# plugin_dll FILE PROGRAM [TEXT]: a stand-in plug-in, a DLL (pe_stub) built
# for the processor of the installer program PROGRAM, as mksetup wants it in
# a plug-in folder, followed by TEXT.
plugin_dll() {
  pe_stub "$1" "$(machine_of "$2")" dll
  printf '%s' "${3:-}" >>"$1"
}
# le32 N: N as four bytes, little-endian.
le32() { printf "\\$(printf '%03o' $(($1 & 255)))\\$(printf '%03o' $(($1 >> 8 & 255)))\\$(printf '%03o' $(($1 >> 16 & 255)))\\$(printf '%03o' $(($1 >> 24 & 255)))"; }
# uninstall_record LOG_TEXT EXTRA [L]: uninstall data of version 2.01 as
# earlier releases wrote it, without checksum; LOG_TEXT is a printf format,
# EXTRA the product name, L the log length (default: the text's).
uninstall_record() {
  printf 'KX/UNS/3'; head -c 20 /dev/zero
  le32 $((0xFFFFFF9C)); le32 1; le32 2; le32 0; le32 1; le32 0; printf '\0'
  le32 "${3:-$(printf "$1" | wc -c)}"; le32 "$(printf '%s' "$2" | wc -c)"
  printf "$1"; printf '%s' "$2"
}
# Windows line ends for the lines on stdin.
crlf() { sed 's/$/\r/'; }
# log_text FILE: a silent run's log as Unix text, without the time each line
# begins with.
log_text() { tr -d '\r' <"$1" | sed 's/^\[[0-9: -]*\] //'; }
# fresh DIR [DIR...]: DIR emptied, and the folders made.
fresh() {
  rm -rf "$1"
  mkdir -p "$@"
}
# sparse_product DIR NAME MAIN_FOLDER SAMPLE_DIR: a product NAME whose Main
# component, into MAIN_FOLDER, is six sparse samples of 64 MB: a copy that
# takes a while, on little disk. DIR/Main must exist.
sparse_product() {
  printf '[Setup]\r\nProductName=%s\r\nRegistryRoot=Software\\%s\\Echo\r\nDefaultFolder=Samples\r\n' "$2" "$2" > "$1/Setup.ini"
  printf '[Components]\r\nMain=%s\r\n' "$3" >> "$1/Setup.ini"
  printf 'Licence\r\n' > "$1/Setup.lic"
  cp "$4/Setup.jpg" "$1/"
  for i in 1 2 3 4 5 6; do truncate -s 64M "$1/Main/Samples $i.wav"; done
}

# within SECONDS FAILURE COMMAND...: waits until COMMAND succeeds, checking
# five times a second; fails with FAILURE once SECONDS have passed.
within() {
  local tries=$(($1 * 5)) failure=$2
  shift 2
  until "$@"; do
    tries=$((tries - 1))
    [ $tries -ge 0 ] || fail "$failure"
    sleep 0.2
  done
}
# gone PID: the process has ended.
gone() { ! kill -0 "$1" 2>/dev/null; }
# ended PID SECONDS FAILURE: waits for the end of PID, a process this shell
# started in the background, and returns its exit code; fails with FAILURE
# when it still runs after SECONDS.
ended() {
  within "$2" "$3" gone "$1"
  wait "$1"
}
# ended_last SECONDS: ended for the program started last, whose process id
# the script keeps in $running; running is then cleared.
ended_last() {
  local rc=0
  ended "$running" "$1" "still running $1 s after the last step" || rc=$?
  running=
  return $rc
}
# vanishes SECONDS PATH: waits until PATH is gone, as when a process that
# outlives the program under test deletes it.
vanishes() { within "$1" "still there after $1 s: $2" [ ! -e "$2" ]; }

#!/bin/sh
# Exit 0 when this machine can run 32-bit Windows programs under Wine: its
# kernel runs 32-bit x86 code (some kernels are built without it) and 32-bit
# Wine answers. Prints one line that says which and why.
# Usage: can-run-win32.sh [--kernel]   (--kernel: ask the kernel alone, as
# before Wine is installed)
set -u
dir=$(cd "$(dirname "$0")/.." && pwd)/build
mkdir -p "$dir"
probe=$(mktemp "$dir/i386-probe.XXXXXX")
trap 'rm -f "$probe"' EXIT
# The smallest static i386 program: exit(32) through int 0x80, no library.
printf '\177\105\114\106\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\273\040\000\000\000\315\200' >"$probe"
chmod 755 "$probe"
rc=0
"$probe" 2>/dev/null || rc=$?
if [ "$rc" != 32 ]; then
  echo "this kernel runs no 32-bit code (a 32-bit program could not start: $rc)"
  exit 1
fi
if [ "${1:-}" = --kernel ]; then
  echo "this kernel runs 32-bit code"
  exit 0
fi
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo "this kernel runs 32-bit code, but 32-bit Wine (/usr/lib/wine/wine) does not answer"
  exit 1
fi
echo "this kernel runs 32-bit code and 32-bit Wine answers"

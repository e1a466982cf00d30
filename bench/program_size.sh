#!/bin/sh
# Prints the size of the 32-bit Release Setup.exe without payload, against its
# budget and the 300 KB target, and the size of each section.
# Usage: bench/program_size.sh [BIN_DIR]   (default build/out/bin, which
# ./cmake/build.sh win32 writes)
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/out/bin}
exe=$dir/Setup.exe
[ -f "$exe" ] || { echo "program_size: no $exe; build it with ./cmake/build.sh win32" >&2; exit 1; }
size=$(wc -c < "$exe")
echo "Setup.exe without payload: $size bytes ($(( (size + 1023) / 1024 )) KB; target and budget 307200 bytes)"
echo "VariantStub.dll: $(wc -c < "$dir/VariantStub.dll") bytes"
# Section sizes as loaded (file sizes are rounded up to 512 bytes each).
i686-w64-mingw32-objdump -h "$exe" | while read -r idx name hex _; do
  case "$idx" in [0-9]*) printf '  %-10s %8d bytes\n' "$name" "$((0x$hex))" ;; esac
done

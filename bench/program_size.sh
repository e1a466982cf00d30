#!/bin/sh
# Builds the 32-bit Release Setup.exe and prints its size without payload,
# against its budget and the 300 KB target, and the size of each section.
# Usage: bench/program_size.sh [BUILD_DIR]   (default build/program-size; mksetup
# is not needed: only the program is built)
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build/program-size}
log=build/program-size-build.log
{ ./cmake/build-zlib.sh i686 && ./cmake/build-libjpeg.sh i686; } > "$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
# Always through the preset, so that an existing folder takes up a changed
# libjpeg or zlib prefix; with a cache this takes seconds.
cmake --preset win32 -B "$dir" -DOUT_BIN_DIR="$PWD/$dir/bin" >> "$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
cmake --build "$dir" --target Setup VariantStub >> "$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }

exe=$dir/bin/Setup.exe
size=$(wc -c < "$exe")
echo "Setup.exe without payload: $size bytes ($(( (size + 1023) / 1024 )) KB; target and budget 307200 bytes)"
echo "VariantStub.dll: $(wc -c < "$dir/bin/VariantStub.dll") bytes"
# Section sizes as loaded (file sizes are rounded up to 512 bytes each).
i686-w64-mingw32-objdump -h "$exe" | while read -r idx name hex _; do
  case "$idx" in [0-9]*) printf '  %-10s %8d bytes\n' "$name" "$((0x$hex))" ;; esac
done

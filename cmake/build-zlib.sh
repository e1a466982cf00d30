#!/bin/sh
# Builds zlib from Debian's source package as a static library for Windows,
# into BUILD_DIR/deps (never into the repository; see deb-source.sh).
# Usage: cmake/build-zlib.sh [i686|x86_64] [BUILD_DIR]   (default: i686 <repo>/build)
# Result: BUILD_DIR/deps/zlib-win32 (or -win64)/{include/zlib.h,include/zconf.h,lib/libz.a}
# Setup only inflates zlib streams: the library is built without gzip support,
# whose crc32 tables would otherwise come along with inflate. A change of these
# options needs a new prefix name, or an existing build would be kept.
set -eu
name=zlib package=zlib result=zlib-win library=libz.a
. "$(dirname "$0")/deb-source.sh"

# -O2, not -Os: inflate's speed is the installation's speed. No unwind tables:
# nothing unwinds through zlib (no callbacks), and without them the linker can
# drop its unused functions. The gz* file functions are left out: without gzip
# support they could never open a file, and a use of them should fail to link.
cc=$arch-w64-mingw32-gcc-posix
cflags="-O2 -DNO_GZIP -fno-asynchronous-unwind-tables -fno-unwind-tables -ffunction-sections -fdata-sections"
for file in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
  echo "$cc $cflags -c $file.c" >> "$log"
  # shellcheck disable=SC2086 # cflags is a list of options
  "$cc" $cflags -I"$src" -c "$src/$file.c" -o "$build/$file.o" >> "$log" 2>&1 \
    || fail "compiling $file.c"
done
"$arch-w64-mingw32-ar" rcs "$build/libz.a" "$build"/*.o >> "$log" 2>&1 \
  || fail "archiving"

mkdir -p "$prefix/include" "$prefix/lib"
cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
cp "$build/libz.a" "$prefix/lib/libz.a.tmp"
mv "$prefix/lib/libz.a.tmp" "$prefix/lib/libz.a"
echo "build-zlib: built ${src##*/} into $prefix"

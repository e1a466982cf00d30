#!/bin/sh
# Builds zlib from Debian's source package as a static library for Windows,
# into BUILD_DIR/deps (never into the repository).
# Usage: cmake/build-zlib.sh [i686|x86_64] [BUILD_DIR]   (default: i686 <repo>/build)
# Result: BUILD_DIR/deps/zlib-win32 (or -win64)/{include/zlib.h,include/zconf.h,lib/libz.a}
# Setup only inflates zlib streams: the library is built without gzip support,
# whose crc32 tables would otherwise come along with inflate. A change of these
# options needs a new prefix name, or an existing build would be kept.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
arch=${1:-i686}
case "$arch" in i686) bits=32 ;; x86_64) bits=64 ;; *) echo "build-zlib: unknown arch $arch" >&2; exit 2 ;; esac
mkdir -p "${2:-$repo/build}/deps"
deps=$(cd "${2:-$repo/build}/deps" && pwd)   # absolute: we cd below
prefix=$deps/zlib-win$bits

# libz.a is copied last, so its presence means the whole build finished.
[ -f "$prefix/lib/libz.a" ] && exit 0

log=$deps/zlib-build-$arch.log
: > "$log"
fail() {
  echo "build-zlib: $1 failed; end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

# A leftover tree may be half unpacked, and apt-get would skip unpacking it.
mkdir -p "$deps/src"
cd "$deps/src"
rm -rf zlib-*/ "$deps/zlib-build-$arch" "$prefix"
# Warnings (unsigned .dsc, unsandboxed download as root) are harmless; they go
# to the log. Already downloaded files are checked and reused. A mirror may
# lack the newest upload's source (security updates): the other versions in
# apt's lists follow, newest first.
fetched=
for version in "" $(apt-cache showsrc zlib | sed -n 's/^Version: //p' | sort -rVu); do
  apt-get source -q "zlib${version:+=$version}" >> "$log" 2>&1 && { fetched=1; break; }
done
[ -n "$fetched" ] || fail "apt-get source"
set -- zlib-*/
src=$deps/src/${1%/}

# -O2, not -Os: inflate's speed is the installation's speed. No unwind tables:
# nothing unwinds through zlib (no callbacks), and without them the linker can
# drop its unused functions. The gz* file functions are left out: without gzip
# support they could never open a file, and a use of them should fail to link.
cc=$arch-w64-mingw32-gcc-posix
cflags="-O2 -DNO_GZIP -fno-asynchronous-unwind-tables -fno-unwind-tables -ffunction-sections -fdata-sections"
mkdir -p "$deps/zlib-build-$arch"
for name in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
  echo "$cc $cflags -c $name.c" >> "$log"
  # shellcheck disable=SC2086 # cflags is a list of options
  "$cc" $cflags -I"$src" -c "$src/$name.c" -o "$deps/zlib-build-$arch/$name.o" >> "$log" 2>&1 \
    || fail "compiling $name.c"
done
"$arch-w64-mingw32-ar" rcs "$deps/zlib-build-$arch/libz.a" "$deps/zlib-build-$arch"/*.o >> "$log" 2>&1 \
  || fail "archiving"

mkdir -p "$prefix/include" "$prefix/lib"
cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
cp "$deps/zlib-build-$arch/libz.a" "$prefix/lib/libz.a.tmp"
mv "$prefix/lib/libz.a.tmp" "$prefix/lib/libz.a"
echo "build-zlib: built ${src##*/} into $prefix"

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
compile_archive "-O2 -DNO_GZIP -fno-asynchronous-unwind-tables -fno-unwind-tables -ffunction-sections -fdata-sections" \
  adler32.c compress.c crc32.c deflate.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
install_library zlib.h zconf.h

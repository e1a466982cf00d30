#!/bin/sh
# Builds libdeflate from Debian's source package as a static library for
# Windows, into BUILD_DIR/deps (never into the repository; see deb-source.sh),
# for mksetup.exe. The same version as the host's libdeflate-dev: both
# compress to the same bytes.
# Usage: cmake/build-libdeflate.sh [i686|x86_64] [BUILD_DIR]   (default: i686 <repo>/build)
# Result: BUILD_DIR/deps/libdeflate-win32 (or -win64)/{include/libdeflate.h,lib/libdeflate.a}
set -eu
name=libdeflate package=libdeflate result=libdeflate-win library=libdeflate.a
. "$(dirname "$0")/deb-source.sh"

cd "$src"
# shellcheck disable=SC2046 # the list of sources
compile_archive "-O2 -ffunction-sections -fdata-sections" $(ls lib/*.c lib/x86/*.c)
install_library libdeflate.h

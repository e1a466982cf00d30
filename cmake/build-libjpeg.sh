#!/bin/sh
# Builds libjpeg-turbo from Debian's source package as a static library for
# Windows, into BUILD_DIR/deps (never into the repository; see deb-source.sh),
# for mksetup.exe's check of the side picture (Setup has Windows decode it).
# Usage: cmake/build-libjpeg.sh [i686|x86_64] [BUILD_DIR]   (default: i686 <repo>/build)
# Result: BUILD_DIR/deps/jpegdec6-win32 (or -win64)/{include/j*.h,lib/libjpeg.a}
# The check decodes one picture: the library is built without the decoder's
# options that it never asks for (colour quantization, merged upsampling,
# scaled and non-default IDCTs, the smoothing of a progressive picture that
# lacks coefficients, which a complete one never does) and without arithmetic
# decoding, which pictures practically never use and Setup refuses
# (DecodeJpeg refuses them with libjpeg's own message, also in mksetup, whose
# system libjpeg has it). A change of these options needs a new prefix name
# (the next number), or an existing build would be kept.
set -eu
name=libjpeg package=libjpeg-turbo result=jpegdec6-win library=libjpeg.a
. "$(dirname "$0")/deb-source.sh"

for option in IDCT_SCALING UPSAMPLE_MERGING QUANT_1PASS QUANT_2PASS DCT_IFAST DCT_FLOAT BLOCK_SMOOTHING; do
  sed -i "s/^#define ${option}_SUPPORTED/#undef ${option}_SUPPORTED/" "$src/jmorecfg.h"
  grep -q "^#undef ${option}_SUPPORTED" "$src/jmorecfg.h" || fail "turning off $option"
done

# Only error messages are ever formatted (DecodeJpeg reports them); warnings
# and traces go to an output_message that drops them, so their texts,
# about half the message table's text, are left empty.
perl -0pi -e 's/JMESSAGE\((J(?:TRC|WRN)_\w+),\s*"(?:[^"\\]|\\.)*"\)/JMESSAGE($1, "")/g' "$src/jerror.h"
grep -q 'JMESSAGE(JWRN_JPEG_EOF, "")' "$src/jerror.h" || fail "emptying the warning texts"

# DecodeJpeg asks for RGB output: the RGB565 conversions (with their dithering)
# go, and a request for RGB565 would be refused as any unknown conversion.
perl -0pi -e 's/\n  case JCS_RGB565:\n.*?\n(  case JCS_CMYK:)/\n$1/s' "$src/jdcolor.c"
grep -q 'case JCS_RGB565' "$src/jdcolor.c" && fail "leaving out RGB565 output"
# Nor the extended RGB layouts (BGR, RGBX, ...): each instantiates every
# conversion once more; a request for one is refused as an unknown conversion.
perl -0pi -e 's/(\n  case JCS_RGB:)(?:\n  case JCS_EXT_\w+:)+/$1/; s/\n  case JCS_EXT_\w+:\n(?:  case JCS_EXT_\w+:\n)?    \w+_internal\([^;]*;\n    break;//g' "$src/jdcolor.c"
grep -q 'JCS_EXT_' "$src/jdcolor.c" && fail "leaving out the extended RGB output"

# msvcrt's printf and scanf: mingw's own, which libjpeg's error messages and
# JPEGMEM would pull in, are larger than the whole decoder.
cflags="-ffunction-sections -fdata-sections -D__USE_MINGW_ANSI_STDIO=0"

# No SIMD: it needs nasm, which install-deps.sh does not provide.
# TurboJPEG API off: it pulls in its own library and test programs.
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS="$cflags" -DFORCE_INLINE=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_ARITH_DEC=OFF -DWITH_ARITH_ENC=OFF >> "$log" 2>&1 || fail "configure"
# Only the library: "install" would also build and ship cjpeg, djpeg & co.
cmake --build "$build" --target jpeg-static >> "$log" 2>&1 \
  || fail "build"

mkdir -p "$prefix/include" "$prefix/lib"
cp "$build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" \
  "$src/jerror.h" "$prefix/include/"
cp "$build/libjpeg.a" "$prefix/lib/libjpeg.a.tmp"
mv "$prefix/lib/libjpeg.a.tmp" "$prefix/lib/libjpeg.a"
echo "build-libjpeg: built ${src##*/} into $prefix"

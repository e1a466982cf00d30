#!/bin/sh
# Configures and builds the given presets (host, win32, win64), building the
# Windows zlib and libjpeg (and for mksetup.exe libdeflate) first where a
# Windows preset needs them.
set -eu
cd "$(dirname "$0")/.."
for preset in "$@"; do
  case "$preset" in
    win32) ./cmake/build-zlib.sh i686 && ./cmake/build-libjpeg.sh i686 ;;
    win64) ./cmake/build-zlib.sh x86_64 && ./cmake/build-libjpeg.sh x86_64 && ./cmake/build-libdeflate.sh x86_64 ;;
  esac
  # Always through the preset, so that an existing build folder takes up a
  # changed preset (the zlib or libjpeg prefix, say); with a cache this takes
  # seconds.
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 \
    || { tail -n 40 "build/configure-$preset.log" >&2; exit 1; }
  echo "building $preset"
  cmake --build --preset "$preset"
done

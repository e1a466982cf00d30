#!/bin/sh
# Configures and builds the given presets (release, host, fuzz, win32, win64),
# building the Windows zlib (and for mksetup.exe libjpeg and libdeflate) first
# where a Windows preset needs them. PRESET:TARGET,TARGET builds only those
# targets of the preset. The Windows presets pack their test installers with
# the shipped packer, so the release preset is built first when one of them
# is asked for.
# Usage: build.sh PRESET[:TARGETS]...
set -eu
cd "$(dirname "$0")/.."
mkdir -p build
case " $* " in
  *" release "* | *" release:"*) ;;
  *" win32"* | *" win64"*) set -- release "$@" ;;
esac
for arg in "$@"; do
  preset=${arg%%:*}
  targets=
  [ "$preset" = "$arg" ] || targets=$(echo "${arg#*:}" | tr ',' ' ')
  case "$preset" in
    win32) ./cmake/build-zlib.sh i686 ;;
    win64) ./cmake/build-zlib.sh x86_64 && ./cmake/build-libjpeg.sh x86_64 && ./cmake/build-libdeflate.sh x86_64 ;;
  esac
  # Always through the preset, so that an existing build folder takes up a
  # changed preset (the zlib or libjpeg prefix, say); with a cache this takes
  # seconds.
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 \
    || { tail -n 40 "build/configure-$preset.log" >&2; exit 1; }
  if [ -n "$targets" ]; then
    echo "building $preset: $targets"
    # shellcheck disable=SC2086
    cmake --build "build/$preset" --target $targets
  else
    echo "building $preset"
    cmake --build --preset "$preset"
  fi
done

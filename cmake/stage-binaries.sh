#!/bin/sh
# Adds the built plug-in binaries to a staged copy of the sample product. The
# repository holds only the product's sources; binaries come from the build.
# Usage: stage-binaries.sh STAGE_DIR [BIN_DIR]   (default BIN_DIR: build/out/bin)
set -eu
stage=$1
bin=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/out/bin}
[ -f "$stage/Setup.ini" ] || { echo "stage-binaries: $stage is no product folder" >&2; exit 1; }
grep -q '^ProductName=Brindle Echo' "$stage/Setup.ini" || exit 0
mkdir -p "$stage/Vst" "$stage/VstX"
for f in VariantStub.dll DemoPlugin.dll; do
  [ -f "$bin/$f" ] || { echo "stage-binaries: $bin/$f is missing; build the win32 preset first" >&2; exit 1; }
done
# The variants are copies of the one stub; each finds "Brindle Echo.dll" beside
# it by its own name.
for variant in Mono SC "Mono SC"; do
  cp "$bin/VariantStub.dll" "$stage/Vst/Brindle Echo ($variant).dll"
done
cp "$bin/DemoPlugin.dll" "$stage/VstX/Brindle Echo.dll"

#!/bin/sh
# Adds the built plug-in binaries to a staged copy of a sample product. The
# repository holds only the products' sources; binaries come from the build.
# Brindle Echo takes the 32-bit (or, for a 64-bit twin, the 64-bit) demo
# plug-in and variant loader; Brindle Chorus, a 64-bit product, takes the
# 64-bit demo plug-in as its VST 3 bundle, CLAP plug-in and AAX bundle.
# Usage: stage-binaries.sh STAGE_DIR [BIN_DIR]   (default BIN_DIR: build/out/bin)
set -eu
stage=$1
bin=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/out/bin}
[ -f "$stage/Setup.ini" ] || { echo "stage-binaries: $stage is no product folder" >&2; exit 1; }
need() {
  for f in "$@"; do
    [ -f "$bin/$f" ] || { echo "stage-binaries: $bin/$f is missing; build the Windows preset first" >&2; exit 1; }
  done
}
if grep -q '^ProductName=Brindle Chorus' "$stage/Setup.ini"; then
  need DemoPlugin.dll
  vst3="$stage/Vst3/Brindle Chorus.vst3/Contents"
  aax="$stage/Aax/Brindle Chorus.aaxplugin/Contents"
  mkdir -p "$vst3/x86_64-win" "$stage/Clap" "$aax/x64"
  cp "$bin/DemoPlugin.dll" "$vst3/x86_64-win/Brindle Chorus.vst3"
  cp "$bin/DemoPlugin.dll" "$stage/Clap/Brindle Chorus.clap"
  cp "$bin/DemoPlugin.dll" "$aax/x64/Brindle Chorus.aaxplugin"
  exit 0
fi
grep -q '^ProductName=Brindle Echo' "$stage/Setup.ini" || exit 0
need VariantStub.dll DemoPlugin.dll
mkdir -p "$stage/Vst" "$stage/VstX"
# The variants are copies of the one stub; each finds "Brindle Echo.dll" beside
# it by its own name.
for variant in Mono SC "Mono SC"; do
  cp "$bin/VariantStub.dll" "$stage/Vst/Brindle Echo ($variant).dll"
done
cp "$bin/DemoPlugin.dll" "$stage/VstX/Brindle Echo.dll"

#!/bin/sh
# Adds the built plug-in binaries to a staged copy of the sample product. The
# repository holds only the product's sources; binaries come from the build.
set -eu
stage=$1
[ -f "$stage/Setup.ini" ] || { echo "stage-binaries: $stage is no product folder" >&2; exit 1; }
grep -q '^ProductName=Brindle Echo' "$stage/Setup.ini" || exit 0
mkdir -p "$stage/Vst" "$stage/VstX"

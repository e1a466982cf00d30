#!/bin/sh
# Writes a wine-run.sh for a prefix of the guest, from the same template as
# the build's: make-wine-run.sh TEMPLATE PREFIX WINEARCH LOADER DIR
set -eu
template=$1 prefix=$2 arch=$3 loader=$4 dir=$5
mkdir -p "$dir"
sed -e "s|@WINE_PREFIX@|$prefix|" -e "s|@WINE_ARCH@|$arch|" -e "s|@WINE_HOME@|/opt/winehome|" \
    -e "s|@WINE_DISPLAY_FILE@|$dir/xvfb-display|" -e "s|@WINE_LOADER@|$loader|" \
    "$template" >"$dir/wine-run.sh"
chmod 755 "$dir/wine-run.sh"

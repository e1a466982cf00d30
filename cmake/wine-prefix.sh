#!/bin/sh
# Creates the build's Wine prefix once and keeps a wineserver running for the
# test run, so that each test program starts quickly.
# Usage: wine-prefix.sh WINE_RUN_SCRIPT WINESERVER start|stop
set -eu
run=$1 server=$2
eval "$(sed -n 's/^export \(WINEPREFIX\|HOME\)=/\1=/p' "$run")"
export WINEPREFIX HOME
case "$3" in
stop)
  "$server" -k </dev/null >/dev/null 2>&1 || true
  exit 0 ;;
esac
mkdir -p "$HOME"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$run" wineboot -i >/dev/null 2>&1 || true
  "$server" -w
fi
# Wine links Desktop, Documents and the like to the Unix home; make them real
# folders inside the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm -f "$link"
    mkdir -p "$link"
  fi
done
"$server" -p </dev/null >/dev/null 2>&1
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-prefix: could not create $WINEPREFIX" >&2; exit 1; }

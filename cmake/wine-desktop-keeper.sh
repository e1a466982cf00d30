#!/bin/sh
# Keeps Wine's desktop up for a whole test run. Wine closes its desktop a
# second after the last program on it has ended; a program that starts just
# then can end up without one, and its windows never show. One idle program
# stays on the desktop: cmd waiting on ping, which waits a second between its
# echoes (wine-run.sh gives programs no input to wait on). It runs in a
# process group of its own, whose id it notes for the stop step.
# Usage: wine-desktop-keeper.sh WINE_RUN_SCRIPT start|stop
set -eu
run=$1
eval "$(sed -n 's/^WINE_DISPLAY_FILE=/WINE_DISPLAY_FILE=/p' "$run")"
keeper_file=$WINE_DISPLAY_FILE.keeper

if [ -s "$keeper_file" ] && read -r group <"$keeper_file"; then
  kill -- "-$group" 2>/dev/null || true
fi
rm -f "$keeper_file"
[ "$2" = start ] || exit 0

setsid sh -c 'echo $$ >"$1"; exec "$0" cmd /c "ping -n 99999999 127.0.0.1 >nul"' "$run" "$keeper_file" \
  </dev/null >/dev/null 2>&1 &
tries=0
until [ -s "$keeper_file" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "wine-desktop-keeper: the keeper did not start" >&2; exit 1; }
  sleep 0.1
done

#!/bin/sh
# Creates the build's Wine prefix once and keeps a wineserver and Wine's
# desktop running for the test run, so that each test program starts quickly
# and finds the desktop. Starts the build's own X server (Xvfb) first: Wine's
# desktop binds to the display it first sees.
# Usage: wine-prefix.sh WINE_RUN_SCRIPT WINESERVER start|stop
set -eu
run=$1 server=$2
eval "$(sed -n 's/^export \(WINEPREFIX\|HOME\)=/\1=/p' "$run")"
eval "$(sed -n 's/^WINE_DISPLAY_FILE=/WINE_DISPLAY_FILE=/p' "$run")"
export WINEPREFIX HOME

xvfb_pid() {  # the running X server's process id, or nothing
  [ -s "$WINE_DISPLAY_FILE" ] && read -r _ pid <"$WINE_DISPLAY_FILE" \
    && kill -0 "$pid" 2>/dev/null && echo "$pid"
}
# The desktop keeper's process group (see below), ended with all its members.
keeper_file=$WINE_DISPLAY_FILE.keeper
stop_keeper() {
  if [ -s "$keeper_file" ] && read -r group <"$keeper_file"; then
    kill -- "-$group" 2>/dev/null || true
  fi
  rm -f "$keeper_file"
}

case "$3" in
stop)
  stop_keeper
  "$server" -k </dev/null >/dev/null 2>&1 || true
  pid=$(xvfb_pid) && kill "$pid"
  rm -f "$WINE_DISPLAY_FILE"
  exit 0 ;;
esac

# Windows live on a virtual desktop of the screen's size: Wine then draws
# their frames itself. Xvfb has no window manager, without which managed
# windows would stay undecorated and take seconds to hide.
desktop_key='[Software\\Wine\\Explorer\\Desktops]'
desktop_set() { grep -qF "$desktop_key" "$WINEPREFIX/user.reg" 2>/dev/null; }

# A wineserver left from an earlier run would keep its desktop on a display
# that is gone, or without the virtual desktop.
if ! xvfb_pid >/dev/null || ! desktop_set; then
  "$server" -k </dev/null >/dev/null 2>&1 || true
fi
if ! xvfb_pid >/dev/null; then
  # -displayfd picks a free display and reports its number once the server
  # accepts clients. All output goes to /dev/null: ctest waits for the pipes.
  fd_out="$WINE_DISPLAY_FILE.fd"
  rm -f "$fd_out"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_out" </dev/null >/dev/null 2>&1 &
  pid=$!
  tries=0
  while [ ! -s "$fd_out" ]; do
    tries=$((tries + 1))
    if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -gt 100 ]; then
      echo "wine-prefix: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "$(cat "$fd_out") $pid" >"$WINE_DISPLAY_FILE"
  rm -f "$fd_out"
fi
mkdir -p "$HOME"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$run" wineboot -i >/dev/null 2>&1 || true
  "$server" -w
fi
if ! desktop_set; then
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\n"Desktop"="Default"\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\n"Default"="1024x768"\n' \
    >"$WINEPREFIX/drive_c/desktop.reg"
  "$run" regedit /s 'C:\desktop.reg' >/dev/null 2>&1 || true
  "$server" -w
  rm -f "$WINEPREFIX/drive_c/desktop.reg"
  desktop_set || { echo "wine-prefix: could not set up the virtual desktop" >&2; exit 1; }
fi
# Debian's Wine does not find the fonts of its own package (Tahoma, MS Sans
# Serif, Marlett for the window buttons); the prefix gets copies, so that
# programs see the fonts a Windows system has.
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/tahoma.ttf" ]; then
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/* "$fonts/"
fi
# Wine links Desktop, Documents and the like to the Unix home; make them real
# folders inside the prefix.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [ -L "$link" ]; then
    rm -f "$link"
    mkdir -p "$link"
  fi
done
# Fails when a server of this prefix is running already, which then serves.
"$server" -p </dev/null >/dev/null 2>&1 || true
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-prefix: could not create $WINEPREFIX" >&2; exit 1; }
# Wine closes its desktop a second after the last program on it has ended; a
# program that starts just then can end up without one, and its windows never
# show. One idle program stays on the desktop for the whole test run: cmd
# waiting on ping, which waits a second between its echoes (wine-run.sh gives
# programs no input to wait on). It runs in a process group of its own, whose
# id it notes for the stop step.
stop_keeper
setsid sh -c 'echo $$ >"$1"; exec "$0" cmd /c "ping -n 99999999 127.0.0.1 >nul"' "$run" "$keeper_file" \
  </dev/null >/dev/null 2>&1 &
tries=0
until [ -s "$keeper_file" ]; do
  tries=$((tries + 1))
  [ "$tries" -le 100 ] || { echo "wine-prefix: the desktop keeper did not start" >&2; exit 1; }
  sleep 0.1
done

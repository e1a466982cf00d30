#!/bin/sh
# Creates the build's Wine prefix once and keeps a wineserver running for the
# test run, so that each test program starts quickly. Starts the build's own
# X server (Xvfb) first: Wine's desktop binds to the display it first sees.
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

case "$3" in
stop)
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

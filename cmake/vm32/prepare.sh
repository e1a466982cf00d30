#!/bin/sh
# The image's first boot: creates the two Wine prefixes as the build's Wine
# tests have theirs, a 32-bit one (/opt/wine32) and a 64-bit one in which
# 32-bit programs run through WoW64 (/opt/wine64). Nothing 32-bit runs on the
# host, so this cannot happen while the image is assembled.
set -eu
lib=/usr/local/lib/vm32
server=/usr/lib/wine/wineserver64
for p in "wine32 win32 wine" "wine64 win64 wine64"; do
  set -- $p
  dir=/opt/$1-run
  "$lib/make-wine-run.sh" "$lib/wine-run.sh.in" "/opt/$1" "$2" "/usr/lib/wine/$3" "$dir"
  export WINEPREFIX="/opt/$1"
  "$dir/wine-run.sh" wineboot -i
  # A program that crashes ends with an exit code instead of waiting for an
  # answer to Wine's crash dialog.
  "$dir/wine-run.sh" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  "$server" -w
  "$lib/wine-prefix.sh" "$dir/wine-run.sh" "$server" start
  "$lib/wine-prefix.sh" "$dir/wine-run.sh" "$server" stop
  test -f "/opt/$1/system.reg"
  echo "prefix /opt/$1 ($2) ready"
done
# Wine copies every built-in DLL into a new prefix (over 1.5 GB for both).
hardlink -t /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine /opt/wine32 /opt/wine64 | grep -E 'Linked|Saved'
fstrim /
du -sh /opt/wine32 /opt/wine64

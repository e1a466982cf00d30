#!/bin/sh
# Fails when a program imports a DLL that is not part of Windows itself.
set -eu
objdump=$1; shift
for exe in "$@"; do
  dlls=$("$objdump" -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || { echo "no imports found in $exe" >&2; exit 1; }
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|\
      comctl32.dll|comdlg32.dll|msvcrt.dll|shlwapi.dll|version.dll) ;;
      *) echo "$exe imports $dll, which Windows does not ship" >&2; exit 1 ;;
    esac
  done
  echo "$(basename "$exe"): imports only Windows DLLs ($(echo $dlls))"
done

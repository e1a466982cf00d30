#!/bin/sh
# Fails when a program imports a DLL that is not part of Windows itself, or a
# function that Windows XP lacks.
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
  # 64-bit Windows has them all; only 32-bit programs must load on XP.
  if "$objdump" -f "$exe" | grep -q 'file format pei-i386'; then
    for fn in GetTickCount64 InitializeConditionVariable SleepConditionVariableCS \
              WakeConditionVariable WakeAllConditionVariable InitializeSRWLock \
              AcquireSRWLockExclusive InitOnceExecuteOnce GetFileInformationByHandleEx; do
      if "$objdump" -p "$exe" | grep -qE "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$fn\$"; then
        echo "$exe imports $fn, which Windows XP does not have" >&2
        exit 1
      fi
    done
  fi
  echo "$(basename "$exe"): imports only Windows DLLs ($(echo $dlls)), nothing XP lacks"
done

#!/bin/sh
# Fails when a program in build/out/bin is not what users get: a build with
# sanitizers or fuzzing instrumentation, or one that keeps its symbols or
# debug information (a debug build, or a Release build that was not stripped).
# Usage: check_release.sh OBJDUMP FILE...   (Windows programs and the Linux mksetup)
set -eu
objdump=$1; shift
for file in "$@"; do
  [ -f "$file" ] || { echo "$file is missing" >&2; exit 1; }
  if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    # Sanitizer and fuzzer runtimes are linked in or imported by name.
    if nm -D "$file" 2>/dev/null | grep -qE '__(asan|ubsan|sanitizer|msan|tsan)_|LLVMFuzzer'; then
      echo "$file is a sanitizer or fuzzing build" >&2
      exit 1
    fi
    sections=$(readelf -S -W "$file")
  else
    if "$objdump" -t "$file" | grep -qE '__(asan|ubsan|sanitizer)_'; then
      echo "$file is a sanitizer build" >&2
      exit 1
    fi
    sections=$("$objdump" -h "$file")
    "$objdump" -t "$file" | grep -q '^SYMBOL TABLE:$' && "$objdump" -t "$file" | grep -q '^\[' \
      && { echo "$file keeps its symbol table: not stripped" >&2; exit 1; }
  fi
  if echo "$sections" | grep -qE '[[:space:]]\.(debug_[a-z_]+|symtab)[[:space:]]'; then
    echo "$file keeps debug information or symbols: $(echo "$sections" | grep -oE '\.(debug_[a-z_]+|symtab)' | sort -u | tr '\n' ' ')" >&2
    exit 1
  fi
  echo "$(basename "$file"): a stripped release build, without sanitizers"
done

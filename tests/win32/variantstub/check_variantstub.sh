#!/bin/sh
# Checks VariantStub.dll without running it: a 32-bit DLL in the 32-bit build,
# only Windows' own DLLs imported, and exactly the exports VSTPluginMain @1 and
# main @2 on the same address, so hosts find it by either name or ordinal.
# Usage: check_variantstub.sh OBJDUMP CHECK_IMPORTS_SCRIPT VARIANTSTUB_DLL
set -eu
objdump=$1 check_imports=$2 dll=$3
fail() { echo "FAIL: $dll: $*" >&2; exit 1; }

format=$("$objdump" -f "$dll" | sed -n 's/.*file format //p')
case "$format" in
  pei-i386) ;;
  pei-x86-64) echo "note: the 64-bit test twin; the deliverable is checked in the 32-bit build" ;;
  *) fail "unexpected file format '$format'" ;;
esac
"$objdump" -p "$dll" | grep -qx "[[:space:]]*DLL" || fail "not a DLL"

"$check_imports" "$objdump" "$dll"

# objdump lists the export address table as "[   0] +base[   1] 1390 Export RVA"
# and the name table as "[   0] VSTPluginMain", numbered without the ordinal
# base (newer versions add "+base[   1]" there too). Gives "ordinal name rva".
exports=$("$objdump" -p "$dll" | awk '
  function ordinal(line) {
    if (line ~ /\+base\[/) { sub(/.*\+base\[ */, "", line); return line + 0 }
    sub(/^[ \t]*\[ */, "", line); return line + base
  }
  /^Export Address Table -- Ordinal Base/ { base = $NF; rvas = 1; next }
  /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
  /^$/ { names = 0; rvas = 0 }
  rvas && /Export RVA/ { o = ordinal($0); rva[o] = $(NF - 2) }
  names && /^[ \t]*\[/ { name[ordinal($0)] = $NF }
  END { for (o in name) print o, name[o], rva[o] }' | sort -n)
[ "$(echo "$exports" | cut -d' ' -f1-2 | tr '\n' ' ')" = "1 VSTPluginMain 2 main " ] \
  || fail "exports are not VSTPluginMain @1 and main @2: $(echo "$exports" | tr '\n' ';')"
[ "$(echo "$exports" | cut -d' ' -f3 | sort -u | wc -l)" = 1 ] \
  || fail "VSTPluginMain and main are different functions: $(echo "$exports" | tr '\n' ';')"
echo "$(basename "$dll"): $format, exports VSTPluginMain @1 and main @2"

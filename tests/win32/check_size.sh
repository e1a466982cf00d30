#!/bin/sh
# Fails when a program is larger than its budget. Setup.exe carries its payload
# behind its image, so each of its bytes is in every installer.
# Usage: check_size.sh FILE MAX_BYTES [FILE MAX_BYTES]...
set -eu
[ $# -ge 2 ] && [ $(($# % 2)) -eq 0 ] \
  || { echo "usage: check_size.sh FILE MAX_BYTES [FILE MAX_BYTES]..." >&2; exit 2; }
rc=0
while [ $# -ge 2 ]; do
  size=$(wc -c < "$1")
  if [ "$size" -gt "$2" ]; then
    echo "$(basename "$1"): $size bytes, over its budget of $2 bytes by $((size - $2))" >&2
    rc=1
  else
    echo "$(basename "$1"): $size bytes, within its budget of $2 bytes"
  fi
  shift 2
done
exit $rc

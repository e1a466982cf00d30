#!/bin/sh
# Installs the host tools that build and boot the 32-bit test VM. Idempotent:
# does nothing when they are all there.
set -eu
missing=""
for p in qemu-system-x86 mmdebstrap e2fsprogs cpio; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
[ "$(id -u)" = 0 ] || { echo "vm32: run as root to install:$missing" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing

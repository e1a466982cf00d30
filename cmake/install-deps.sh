#!/bin/sh
# Installs the Debian packages the build and the tests need. Idempotent:
# does nothing when every package is already there.
set -eu

# nsis: the benchmark's peer installer (./test runs the benchmark once).
PACKAGES="cmake ninja-build g++ pkg-config
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  zlib1g-dev libdeflate-dev libjpeg62-turbo-dev googletest
  wine wine32 wine64 fonts-wine xvfb xauth imagemagick procps
  osslsigncode liblnk-utils openssl dpkg-dev clang libclang-rt-14-dev nsis"

missing=""
dpkg --print-foreign-architectures | grep -qx i386 || missing="i386-arch"
for p in $PACKAGES; do
  case "$p" in wine32) q="wine32:i386" ;; *) q="$p" ;; esac
  dpkg-query -W -f='${Status}' "$q" 2>/dev/null | grep -q "install ok installed" \
    || missing="$missing $p"
done
# zlib's and libjpeg-turbo's sources are fetched by apt-get source, which
# needs deb-src.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ \
   && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  missing="$missing deb-src"
fi
[ -z "$missing" ] && exit 0

echo "installing:$missing"
[ "$(id -u)" = 0 ] || { echo "install-deps: run as root to install:$missing" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
dpkg --add-architecture i386
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
elif [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/src.list
fi
apt-get update -q
apt-get install -y -q --no-install-recommends $(echo "$PACKAGES" | sed 's/\bwine32\b/wine32:i386/')

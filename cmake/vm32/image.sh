#!/bin/bash
# Builds the guest image of the 32-bit test VM once and prints its folder:
# Debian with 32-bit and 64-bit Wine, from the archive that apt on this
# machine uses, with both Wine prefixes made. The image is kept outside the
# work tree, under a key made of the recipe's files, so that every clone on
# this machine shares it; a folder is used only once its stamp is written.
# Usage: image.sh   (VM32_CACHE_ROOT overrides /var/cache/plugin-installer-vm32)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${VM32_CACHE_ROOT:-/var/cache/plugin-installer-vm32}
suite=bookworm
# Wine in both word sizes, an X server, and what the test scripts use:
# ImageMagick's import for screenshots, pkill, awk, and the runtime of the
# host-built packer (sanitizers, zlib, libdeflate, libjpeg).
packages="linux-image-amd64,mount,busybox-static,xvfb,xauth,fonts-wine,wine,wine32:i386,wine64,\
imagemagick,procps,mawk,libasan8,libubsan1,libstdc++6,zlib1g,libdeflate0,libjpeg62-turbo"
modules="virtio_pci virtio_blk crc32c_generic ext4 9pnet_virtio 9p"
recipe=("$here/image.sh" "$here/initramfs-init.sh" "$here/guest-init.sh" "$here/prepare.sh"
        "$here/make-wine-run.sh" "$here/boot.sh" "$here/../wine-run.sh.in" "$here/../wine-prefix.sh")
key=$(cat "${recipe[@]}" | sha256sum | cut -c1-16)
image=$root/$key
# Its output is the image's folder alone: everything else goes to stderr
# (mkfs.ext4 says "Creating regular file" on stdout, even with -q).
exec 3>&1 1>&2
log() { echo "vm32 image: $*" >&2; }
since() { echo $(($(date +%s) - $1)); }

"$here/install-host-tools.sh"
mkdir -p "$root"
exec 9>"$root/lock"
flock 9
if [ -f "$image/stamp" ]; then
  echo "$image" >&3
  exit 0
fi
[ "$(id -u)" = 0 ] || { log "building the image needs root"; exit 1; }
start=$(date +%s)
work=$root/$key.building
rm -rf "$work" "$image"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# The archive apt is configured with, so the guest gets what this machine can reach.
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [ -s "$f" ] && grep -q -E '^(deb |Types:)' "$f" && sources+=("$f")
done
[ ${#sources[@]} -gt 0 ] || { log "no apt sources on this machine"; exit 1; }

t=$(date +%s)
log "root file system (mmdebstrap $suite amd64+i386), 4-6 min ..."
rootfs=$work/rootfs
mmdebstrap --quiet --variant=apt --architectures=amd64,i386 --include="$packages" \
  --aptopt='Acquire::Languages "none"' \
  --dpkgopt='path-exclude=/usr/share/doc/*' --dpkgopt='path-exclude=/usr/share/man/*' \
  --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-exclude=/usr/share/info/*' \
  "$suite" "$rootfs" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1 \
  || { tail -n 30 "$work/mmdebstrap.log" >&2; log "mmdebstrap failed"; exit 1; }
t_rootfs=$(since "$t")

kver=$(ls "$rootfs/lib/modules" | head -n 1)
install -m 755 "$here/guest-init.sh" "$rootfs/sbin/vm32-init"
lib=$rootfs/usr/local/lib/vm32
mkdir -p "$lib"
install -m 755 "$here/make-wine-run.sh" "$here/prepare.sh" "$here/../wine-prefix.sh" "$lib/"
install -m 644 "$here/../wine-run.sh.in" "$lib/"
initramfs=$rootfs/tmp/initramfs
mkdir -p "$initramfs/bin" "$initramfs/modules" "$initramfs/dev"
mknod -m 600 "$initramfs/dev/console" c 5 1
cp "$rootfs/bin/busybox" "$initramfs/bin/busybox"
install -m 755 "$here/initramfs-init.sh" "$initramfs/init"
# shellcheck disable=SC2086
chroot "$rootfs" modprobe --show-depends -S "$kver" -a $modules \
  | awk '$1 == "insmod" && !seen[$2]++ { print $2 }' | while read -r ko; do
    cp "$rootfs$ko" "$initramfs/modules/"
    basename "$ko" >>"$initramfs/modules.list"
  done
(cd "$initramfs" && find . | chroot "$rootfs" sh -c 'cd /tmp/initramfs && cpio -o -H newc --quiet') \
  >"$work/initrd.img"
cp "$rootfs/boot/vmlinuz-$kver" "$work/vmlinuz"
# The guest needs no module tree, Debian initramfs or apt sources.
rm -rf "$rootfs/usr/lib/modules/"* "$rootfs/boot/initrd.img-"* "$initramfs" \
  "$rootfs/etc/apt/sources.list" "$rootfs/etc/apt/sources.list.d/"*

t=$(date +%s)
mkfs.ext4 -q -F -L vm32root -d "$rootfs" "$work/disk.raw" 6G
rm -rf "$rootfs"
t_disk=$(since "$t")

t=$(date +%s)
log "first boot: the Wine prefixes (emulated CPU, 2-3 min) ..."
mkdir -p "$work/xchg"
echo 'exec /usr/local/lib/vm32/prepare.sh' >"$work/xchg/job.sh"
"$here/boot.sh" "$work" "$work/xchg" 1800 write || true
if [ "$(cat "$work/xchg/job.rc" 2>/dev/null)" != 0 ]; then
  cat "$work/xchg/job.log" >&2 2>/dev/null || true
  tr -d '\r' <"$work/xchg/console.log" | tail -n 30 >&2
  log "the first boot did not make the Wine prefixes"
  exit 1
fi
t_prefix=$(since "$t")
{
  echo "recipe $key, built $(date -u +%FT%TZ)"
  echo "root file system ${t_rootfs}s, disk image ${t_disk}s, Wine prefixes ${t_prefix}s, total $(since "$start")s"
  echo "disk $(du -h "$work/disk.raw" | cut -f1) allocated"
  cat "$work/xchg/job.log"
} >"$work/build.txt"
rm -rf "$work/xchg" "$work/mmdebstrap.log"
date -u +%FT%TZ >"$work/stamp"
mv "$work" "$image"
trap - EXIT
# Images of older recipes are of no further use.
find "$root" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf {} +
log "built in $(since "$start") s: $image"
echo "$image" >&3

#!/bin/busybox sh
# The guest's initramfs: loads the disk, ext4 and 9p modules, mounts the root
# disk and hands over to the guest's init. Debian's own initramfs takes 20 s
# under emulation; this one about 4 s.
/bin/busybox --install -s /bin
export PATH=/bin
mkdir -p /proc /dev /newroot
mount -t proc proc /proc
mount -t devtmpfs devtmpfs /dev
for m in $(cat /modules.list); do insmod "/modules/$m" || echo "initramfs: insmod $m failed"; done
i=0
while [ ! -b /dev/vda ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i + 1)); done
mount -t ext4 -o rw /dev/vda /newroot || { echo "initramfs: cannot mount /dev/vda"; poweroff -f; }
mount --move /dev /newroot/dev
umount /proc
exec switch_root /newroot /sbin/vm32-init

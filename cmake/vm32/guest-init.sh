#!/bin/sh
# PID 1 of the guest: mounts the basics and the host's exchange folder, runs
# its job.sh with the output in job.log and the exit code in job.rc, and
# powers off. Marks on the serial console time the boot.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH
mark() { read -r up _ </proc/uptime; echo "VM32MARK $up $*" >/dev/console; }
mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
busybox ip link set lo up
mkdir -p /xchg
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 xchg /xchg
mark booted
if [ -f /xchg/job.sh ]; then
  sh /xchg/job.sh >/xchg/job.log 2>&1 </dev/null
  echo $? >/xchg/job.rc
fi
mark job-done
sync
umount /xchg
mount -o remount,ro /
busybox poweroff -f

#!/bin/sh
# Boots the guest of IMAGE_DIR under QEMU's CPU emulator (no KVM needed) with
# XCHG_DIR shared as /xchg, whose job.sh the guest runs before it powers off.
# Usage: boot.sh IMAGE_DIR XCHG_DIR TIMEOUT_S DISK_MODE [-virtfs ...]
# DISK_MODE: "snapshot" (changes are dropped) or "write" (the image build).
# -cpu max without SMAP: with SMAP, QEMU 7.2's emulator kills every 32-bit
# Wine process (its 32-bit iret faults). No terminal: CI has none.
set -eu
image=$1 xchg=$2 timeout_s=$3 mode=$4
shift 4
case $mode in
snapshot) drive_opts=snapshot=on ;;
write) drive_opts=discard=unmap ;;
*) echo "boot.sh: unknown disk mode $mode" >&2; exit 2 ;;
esac
exec timeout -k 10 "$timeout_s" qemu-system-x86_64 -nodefaults -no-reboot -display none \
  -accel tcg,thread=multi -cpu max,-smap -smp 2 -m 3G \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
  -append "console=ttyS0 panic=-1 quiet mitigations=off" \
  -drive "file=$image/disk.raw,format=raw,if=virtio,cache=unsafe,$drive_opts" \
  -virtfs "local,path=$xchg,mount_tag=xchg,security_model=none,id=xchg" \
  -serial "file:$xchg/console.log" -monitor none -nic none "$@"

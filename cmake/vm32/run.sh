#!/bin/bash
# Runs a script of this repository inside the 32-bit test VM: builds the
# image on first use, boots it with the repository shared at the same path,
# runs GUEST_SCRIPT ARGS there (as root, with the image's Wine prefixes) and
# powers off. What the script writes below the repository stays; the guest's
# output and serial console go to OUT_DIR.
# Exit code: the script's; 125 when the VM itself failed (no image, QEMU
# failure, no result), which says nothing about the programs under test.
# Usage: run.sh OUT_DIR TIMEOUT_S GUEST_SCRIPT [ARGS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$1 timeout_s=$2
shift 2
vm_failed() { echo "VM FAILURE (not a product failure): $*" >&2; exit 125; }
mkdir -p "$out"
out=$(cd "$out" && pwd)

start=$(date +%s)
image=$("$here/image.sh") || vm_failed "the guest image could not be built"
echo "vm32: image $image ready after $(($(date +%s) - start)) s ($(head -n 2 "$image/build.txt" | tail -n 1))"

xchg=$(mktemp -d "${TMPDIR:-/tmp}/vm32.XXXXXX")
trap 'rm -rf "$xchg"' EXIT
# Bash's process substitution needs /dev/fd. The share goes through the
# guest's page cache (cache=loose): uncached, large reads can come back short,
# and Wine reads a program's sections with one read each.
{
  echo 'set -e'
  echo 'ln -s /proc/self/fd /dev/fd'
  printf 'mkdir -p %q\n' "$repo"
  printf 'mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,cache=loose repo %q\n' "$repo"
  printf 'cd %q\n' "$repo"
  printf 'exec bash'
  printf ' %q' "$@"
  echo
} >"$xchg/job.sh"
boot_start=$(date +%s)
"$here/boot.sh" "$image" "$xchg" "$timeout_s" snapshot \
  -virtfs "local,path=$repo,mount_tag=repo,security_model=none,id=repo"
qemu_rc=$?
wall=$(($(date +%s) - boot_start))
tr -d '\r' <"$xchg/console.log" >"$out/console.log"
[ -f "$xchg/job.log" ] && cp "$xchg/job.log" "$out/job.log"
booted=$(sed -n 's/^VM32MARK \([0-9.]*\) booted$/\1/p' "$out/console.log")
echo "vm32: boot took ${booted:-?} s to the guest's init, the whole run $wall s"
case $qemu_rc in
0) ;;
124) vm_failed "no result within $timeout_s s (see $out/console.log)" ;;
*) vm_failed "QEMU ended with $qemu_rc (see $out/console.log)" ;;
esac
[ -f "$xchg/job.rc" ] || vm_failed "the guest did not run its job (see $out/console.log)"
exit "$(cat "$xchg/job.rc")"

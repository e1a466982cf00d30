#!/bin/sh
# Compares our installer with an installer of the same product built by
# makensis (Debian's nsis; zlib, not solid: its default compressor), on the
# same machine in one run, in alternating runs with medians:
#   packing: "mksetup build --jobs 2" against makensis, wall and CPU time, and
#            the output sizes;
#   the program without payload: our Setup.exe against makensis' stub;
#   install and uninstall under Wine: install_bench (Setup's install run, no
#            wizard) and its Uninst.exe against the peer's silent /S runs, each
#            less the same side's run on a product of one small file (start-up).
# Usage: peer_bench.sh MKSETUP PRODUCT_DIR WORK_DIR WINE_RUN INSTALL_BENCH SETUP64 [SETUP32] [REPEATS]
#   SETUP64/SETUP32: our Setup.exe of the win64 and the win32 build (or "" when missing)
set -eu
mksetup=$1 product=$2 work=$3 wine_run=$4 install_bench=$5 setup64=$6 setup32=${7:-} repeats=${8:-3}
mkdir -p "$work"
work=$(cd "$work" && pwd) product=$(cd "$product" && pwd)
stubs=/usr/share/nsis/Stubs

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cpu_between() {
  awk 'FNR == 2 { split($1, u, "m"); split($2, s, "m"); t[++n] = u[1] * 60 + u[2] + s[1] * 60 + s[2] }
       END { printf "%.2f\n", t[2] - t[1] }' "$1" "$2"
}
size() { stat -c %s "$1"; }
win() { echo "Z:$1" | tr / '\\'; }
fail() { echo "peer_bench: $*" >&2; exit 1; }

# The components and where install_bench puts them.
components='Main:$INSTDIR Vst:$INSTDIR\Vst VstX:$INSTDIR\Vst3'

# nsis_script PRODUCT TARGET OUT: the peer's script for the product: each
# component's tree below its folder, and an uninstaller that deletes every
# file and folder by name, as ours replays its log.
nsis_script() {
  p=$1
  cat <<EOF
Unicode true
Target $2
SetCompressor zlib
Name "Bench"
OutFile "$3"
InstallDir "\$TEMP\\Bench"
RequestExecutionLevel user
Section
EOF
  for c in $components; do
    src=${c%%:*} dst=${c#*:}
    [ -d "$p/$src" ] || continue
    echo "SetOutPath \"$dst\""
    echo "File /r \"$p/$src/*\""
  done
  echo 'WriteUninstaller "$INSTDIR\Uninst.exe"'
  echo 'SectionEnd'
  echo 'Section Uninstall'
  for c in $components; do
    src=${c%%:*} dst=${c#*:}
    [ -d "$p/$src" ] || continue
    # "$" is NSIS' variable mark; "$$" is a literal one.
    (cd "$p/$src" && find . -type f | sort) | sed 's|^\./||; s|/|\\|g; s|\$|$$|g' \
      | while IFS= read -r f; do echo "Delete \"$dst\\$f\""; done
    (cd "$p/$src" && find . -mindepth 1 -type d | sort -r) | sed 's|^\./||; s|/|\\|g; s|\$|$$|g' \
      | while IFS= read -r f; do echo "RMDir \"$dst\\$f\""; done
    [ "$dst" = '$INSTDIR' ] || echo "RMDir \"$dst\""
  done
  echo 'Delete "$INSTDIR\Uninst.exe"'
  echo 'RMDir "$INSTDIR"'
  echo 'SectionEnd'
}

# The start-up product: the same configuration with one small file.
empty=$work/empty-product
rm -rf "$empty"
mkdir -p "$empty/Main"
cp "$product/Setup.ini" "$product/Setup.lic" "$empty/"
printf 'Start-up only.\r\n' > "$empty/Main/Readme.txt"

nsis_script "$product" amd64-unicode "$work/peer.exe" > "$work/peer.nsi"
nsis_script "$empty" amd64-unicode "$work/peer-empty.exe" > "$work/peer-empty.nsi"
nsis_script "$empty" x86-unicode "$work/peer-empty32.exe" > "$work/peer-empty32.nsi"
makensis -V1 "$work/peer-empty.nsi" > /dev/null
makensis -V1 "$work/peer-empty32.nsi" > /dev/null
pack_ours() {
  "$mksetup" build "$1" --stub "$install_bench" -o "$2" --version 1.00 --no-picture --date 2024-01-01 --jobs 2 \
    > "$2.out" 2>&1 || { cat "$2.out" >&2; exit 1; }
}
pack_ours "$empty" "$work/ours-empty.exe"
# What the install writes: the components' files.
in_bytes=$(cd "$product" && find Main Vst VstX -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
file_count=$(cd "$product" && find Main Vst VstX -type f | wc -l)

echo "product: $file_count files to install, $in_bytes bytes; makensis $(makensis -VERSION), script of $(wc -l < "$work/peer.nsi") lines"
echo "-- packing: mksetup build --jobs 2 against makensis (SetCompressor zlib, not solid, its default)"
: > "$work/wall-ours"; : > "$work/wall-peer"; : > "$work/cpu-ours"; : > "$work/cpu-peer"
i=1
while [ "$i" -le "$repeats" ]; do
  line="run $i:"
  for side in ours peer; do
    times > "$work/times-0"
    start=$(now)
    case $side in
      ours) pack_ours "$product" "$work/ours.exe" ;;
      peer) makensis -V1 "$work/peer.nsi" > "$work/peer.out" 2>&1 || { cat "$work/peer.out" >&2; exit 1; } ;;
    esac
    end=$(now)
    times > "$work/times-1"
    wall=$(echo "$start $end" | awk '{ printf "%.2f\n", $2 - $1 }')
    cpu=$(cpu_between "$work/times-0" "$work/times-1")
    echo "$wall" >> "$work/wall-$side"
    echo "$cpu" >> "$work/cpu-$side"
    line="$line  $side ${wall} s (CPU ${cpu} s)"
  done
  echo "$line"
  i=$((i + 1))
done
wall_ours=$(median < "$work/wall-ours") wall_peer=$(median < "$work/wall-peer")
cpu_ours=$(median < "$work/cpu-ours") cpu_peer=$(median < "$work/cpu-peer")

# Our data is what follows the stub; the peer's, its installer less its
# installer of one small file (stub, header and that file).
ours_exe=$(size "$work/ours.exe") ours_stub=$(size "$install_bench")
peer_exe=$(size "$work/peer.exe") peer_empty=$(size "$work/peer-empty.exe") peer_empty32=$(size "$work/peer-empty32.exe")
ours_data=$((ours_exe - ours_stub)) peer_data=$((peer_exe - peer_empty))
ours64=$((ours_data + $(size "$setup64"))) peer32=$((peer_data + peer_empty32))

echo "-- install and uninstall under Wine, $repeats alternating runs, less each side's start-up"
dest=$work/dest
# run_one NAME COMMAND...: the wall time of a Wine process into NAME's list.
run_one() {
  name=$1; shift
  start=$(now)
  "$wine_run" "$@" > "$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; fail "$name failed"; }
  end=$(now)
  echo "$start $end" | awk '{ printf "%.3f\n", $2 - $1 }' >> "$work/t-$name"
}
installed_bytes() { find "$dest" -type f ! -name Uninst.exe -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
for f in ours ours-empty peer peer-empty; do : > "$work/t-$f-install"; : > "$work/t-$f-uninstall"; done
: > "$work/inproc-components"; : > "$work/inproc-uninstall"
i=1
while [ "$i" -le "$repeats" ]; do
  for side in ours peer ours-empty peer-empty; do
    rm -rf "$dest"
    case $side in
      ours*)
        run_one "$side-install" "$work/$side.exe" "$(win "$dest")"
        ;;
      peer*)
        run_one "$side-install" "$work/$side.exe" /S "/D=$(win "$dest")"
        ;;
    esac
    case $side in
      ours|peer)
        got=$(installed_bytes)
        [ "$got" = "$in_bytes" ] || fail "$side installed $got bytes, not $in_bytes"
        ;;
    esac
    case $side in
      ours*) run_one "$side-uninstall" "$dest/Uninst.exe" ;;
      peer*) run_one "$side-uninstall" "$dest/Uninst.exe" /S "_?=$(win "$dest")" ;;
    esac
    left=$(find "$dest" -type f ! -name Uninst.exe | wc -l)
    [ "$left" = 0 ] || fail "$side: the uninstaller left $left files"
    case $side in
      ours)
        sed -n 's/.* components \([0-9.]*\) s.*/\1/p' "$work/$side-install.log" >> "$work/inproc-components"
        sed -n 's/^uninstall: .* in \([0-9.]*\) s.*/\1/p' "$work/$side-uninstall.log" >> "$work/inproc-uninstall"
        ;;
    esac
  done
  echo "run $i: install ours $(tail -n 1 "$work/t-ours-install") s (start-up $(tail -n 1 "$work/t-ours-empty-install") s)," \
       "peer $(tail -n 1 "$work/t-peer-install") s ($(tail -n 1 "$work/t-peer-empty-install") s);" \
       "uninstall ours $(tail -n 1 "$work/t-ours-uninstall") s ($(tail -n 1 "$work/t-ours-empty-uninstall") s)," \
       "peer $(tail -n 1 "$work/t-peer-uninstall") s ($(tail -n 1 "$work/t-peer-empty-uninstall") s)"
  i=$((i + 1))
done
rm -rf "$dest"
m() { median < "$work/t-$1"; }

echo "-- figures (medians; MB = 10^6 bytes; ratios ours / peer)"
{
  echo "$wall_ours $wall_peer $cpu_ours $cpu_peer"
  echo "$ours_exe $peer_exe $ours_data $peer_data $ours64 $peer32"
  echo "$ours_stub $(size "$setup64") ${setup32:+$(size "$setup32")} $peer_empty $peer_empty32 $(size "$stubs/zlib-amd64-unicode") $(size "$stubs/zlib-x86-unicode")"
  echo "$(m ours-install) $(m ours-empty-install) $(m peer-install) $(m peer-empty-install) $in_bytes"
  echo "$(m ours-uninstall) $(m ours-empty-uninstall) $(m peer-uninstall) $(m peer-empty-uninstall) $file_count"
  echo "$(median < "$work/inproc-components") $(median < "$work/inproc-uninstall")"
} | awk -v has32="${setup32:+1}" '
NR == 1 { wo = $1; wp = $2; co = $3; cp = $4 }
NR == 2 { eo = $1; ep = $2; dOurs = $3; dPeer = $4; o64 = $5; p32 = $6 }
NR == 3 { bench = $1; s64 = $2; if (has32) { s32 = $3; k = 4 } else k = 3
          pe = $k; pe32 = $(k + 1); st64 = $(k + 2); st32 = $(k + 3) }
NR == 4 { io = $1 - $2; ip = $3 - $4; bytes = $5 / 1e6; iot = $1; ipt = $3; ios = $2; ips = $4 }
NR == 5 { uo = $1 - $2; up = $3 - $4; files = $5; uot = $1; upt = $3 }
NR == 6 { comp = $1; unin = $2 }
END {
  printf "packing time        %7.2f s / %7.2f s = %.2f (target at most 0.50); CPU %.2f s / %.2f s = %.2f\n", wo, wp, wo / wp, co, cp, co / cp
  printf "output, 64-bit      %7.2f MB / %7.2f MB = %.3f (target at most 0.99): Setup.exe + data against the amd64 installer\n", (dOurs + s64) / 1e6, ep / 1e6, (dOurs + s64) / ep
  if (has32)
    printf "output, 32-bit      %7.2f MB / %7.2f MB = %.3f: Setup.exe (win32) + data against the x86 installer (its data + its stub)\n", (dOurs + s32) / 1e6, p32 / 1e6, (dOurs + s32) / p32
  printf "data alone          %7.2f MB / %7.2f MB = %.3f\n", dOurs / 1e6, dPeer / 1e6, dOurs / dPeer
  printf "without payload     Setup.exe win64 %d KB", s64 / 1024
  if (has32) printf ", win32 %d KB", s32 / 1024
  printf "; peer installer of one file amd64 %d KB, x86 %d KB (stubs %d KB, %d KB)\n", pe / 1024, pe32 / 1024, st64 / 1024, st32 / 1024
  printf "install             %.1f MB/s / %.1f MB/s = %.2f (target at least 1.6): %.2f s - %.2f s start-up, peer %.2f s - %.2f s\n", bytes / io, bytes / ip, ip / io, iot, ios, ipt, ips
  printf "components step     %.1f MB/s / %.1f MB/s = %.2f (target at least 1.6): our engine in process, %.3f s, against the peer above\n", bytes / comp, bytes / ip, ip / comp, comp
  printf "uninstall           %.3f s / %.3f s = %.2f (%d files): %.2f s - start-up, peer %.2f s - start-up; in our process %.3f s\n", uo, up, uo / up, files, uot, upt, unin
}'
rm -rf "$work"

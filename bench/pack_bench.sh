#!/bin/sh
# Wall time of "mksetup build" with one compression thread and with two, in
# alternating runs; prints the medians and the speed-up. The CPU time (user +
# system) shows how much of two cores the packer got on a shared machine. Both
# outputs must be the same bytes.
# Usage: pack_bench.sh MKSETUP PRODUCT_DIR WORK_DIR [REPEATS]   (default 3)
set -eu
mksetup=$1 product=$2 work=$3 repeats=${4:-3}
mkdir -p "$work"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Seconds of CPU used by the children between two outputs of "times", which
# must run in this shell: a subshell knows nothing of our children.
cpu_between() {
  awk 'FNR == 2 { split($1, u, "m"); split($2, s, "m"); t[++n] = u[1] * 60 + u[2] + s[1] * 60 + s[2] }
       END { printf "%.2f\n", t[2] - t[1] }' "$1" "$2"
}

for jobs in 1 2; do : > "$work/pack-wall-$jobs"; : > "$work/pack-cpu-$jobs"; done
i=1
while [ "$i" -le "$repeats" ]; do
  line="run $i:"
  for jobs in 1 2; do
    times > "$work/pack-times-0"
    start=$(now)
    "$mksetup" build "$product" --dat -o "$work/pack-$jobs.dat" --version 1.00 --no-picture --date 2024-01-01 \
      --jobs "$jobs" > "$work/pack-$jobs.out" 2>&1 || { cat "$work/pack-$jobs.out" >&2; exit 1; }
    end=$(now)
    times > "$work/pack-times-1"
    wall=$(echo "$start $end" | awk '{ printf "%.2f\n", $2 - $1 }')
    cpu=$(cpu_between "$work/pack-times-0" "$work/pack-times-1")
    echo "$wall" >> "$work/pack-wall-$jobs"
    echo "$cpu" >> "$work/pack-cpu-$jobs"
    line="$line  --jobs $jobs ${wall} s (CPU ${cpu} s)"
  done
  echo "$line"
  i=$((i + 1))
done
cmp -s "$work/pack-1.dat" "$work/pack-2.dat" || { echo "pack_bench: --jobs 1 and --jobs 2 give different bytes" >&2; exit 1; }

cat "$work/pack-1.out"
in_bytes=$(sed -n 's/.* files, \([0-9]*\) bytes packed.*/\1/p' "$work/pack-1.out")
echo "$(median < "$work/pack-wall-1") $(median < "$work/pack-wall-2") $(median < "$work/pack-cpu-1")" \
     "$(median < "$work/pack-cpu-2") $in_bytes $repeats" | awk '{
  printf "medians of %d runs: --jobs 1 %.2f s (%.1f MB/s of input, CPU %.2f s), --jobs 2 %.2f s (%.1f MB/s, CPU %.2f s)\n", $6, $1, $5 / 1e6 / $1, $3, $2, $5 / 1e6 / $2, $4
  printf "speed-up with 2 threads: %.2fx (target at least 1.7x); --jobs 2 kept %.2f cores busy; the outputs are identical\n", $1 / $2, $4 / $2 }'
rm -f "$work"/pack-*

#!/usr/bin/env bash
# Time and peak memory of one pairwise FST on two large samples of few distinct
# sequences, written one line per sequence (as alignment converters and simulators write
# them) and the same data written with counts.
#
#   bench/pairwise_lines.sh [zelsumstat binary]
#
# The project (bench/make_project.awk): 2 samples of 5,000 sequences of 1,000 bp, 71
# distinct per sample (142 in all), 8 changes each from the ancestor; TaskNumber 1024
# with ComputePairwiseFST=1 and 100 permutations. Each line gives the wall and CPU time
# and the peak resident memory of the call (/usr/bin/time), and its summary line.
# Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"
mkdir "$work/lines" "$work/counts"
awk -v samples=2 -v per_sample=5000 -v sites=1000 -v mutations=8 -v distinct=71 -f "$here/make_project.awk" \
  > "$work/lines/p.zep"
# The same samples with one line per distinct sequence, named after its first line.
awk -f "$here/count_lines.awk" "$work/lines/p.zep" > "$work/counts/p.zep"

for form in lines counts; do
  dir="$work/$form"
  printf 'XMLOutput=0\nTaskNumber=1024\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=100\n' \
    > "$dir/zel_run.zes"
  printf 'POP_LEVEL PAIRWISE_FST\n' > "$dir/ssdefs.txt"
  timed_call "$form" "$dir"
done

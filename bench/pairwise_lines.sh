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
binary="$(realpath "${1:-$here/../build/zelsumstat}")"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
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
  (cd "$dir" && /usr/bin/time -o time.txt -f '%e %U %S %M' "$binary" p.zep out.txt 0 1 run_silent > /dev/null)
  awk -v form="$form" -v values="$(tail -n 1 "$dir/out.txt")" '
    { printf "%s: %.2f s wall, %.2f s CPU, peak resident %.1f MB; %s\n", form, $1, $2 + $3, $4 / 1024, values }' \
    "$dir/time.txt"
done

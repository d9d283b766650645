#!/usr/bin/env bash
# Time and peak memory of the exact test of linkage disequilibrium between the sites of
# DNA samples: 2 samples of 50 sequences of 200 bp, 8 distinct ones each (3 changes from
# one ancestor, bench/make_project.awk), TaskNumber 16 with MakeExactTestLD=1 and the
# chain of examples/zel_run.zes (100,000 steps, 1,000 dememorisation steps) for every
# pair of polymorphic sites.
#
#   bench/ld_exact.sh [zelsumstat binary]
#
# Prints the wall and CPU time and the peak resident memory of the call
# (bench/timed_calls.sh). Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"
dir="$work/ld"
mkdir -p "$dir"
awk -v samples=2 -v per_sample=50 -v sites=200 -v mutations=3 -v distinct=8 -f "$here/make_project.awk" > "$dir/p.zep"
sed 's/^TaskNumber=.*/TaskNumber=16/;s/^MakeExactTestLD=.*/MakeExactTestLD=1/' "$here/../examples/zel_run.zes" \
  > "$dir/zel_run.zes"
printf 'POP_LEVEL\n' > "$dir/ssdefs.txt"
timed_call "linkage exact tests, 2 samples of 50 sequences" "$dir"

#!/usr/bin/env bash
# Time of one call on genotypes of unknown phase where one allele has a name of 1.5
# million characters, against the same project with that allele named by one character.
#
#   bench/long_allele_calls.sh [zelsumstat binary]
#
# The project: STANDARD data, 2 samples of 10 individuals at 5 loci; the first
# individual carries the long allele at the first locus. TaskNumber 1585 (standard
# indices, linkage disequilibrium with 1,000 permutations a pair, Hardy-Weinberg, AMOVA,
# pairwise FST). Each line gives the wall and CPU time and the peak resident memory of
# the call (/usr/bin/time), and its summary line, which both forms share. Everything
# happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"

for form in short long; do
  dir="$work/$form"
  mkdir "$dir"
  awk -v length_of_name="$([ "$form" = long ] && echo 1500000 || echo 1)" -f "$here/long_allele_project.awk" \
    > "$dir/p.zep"
  printf 'XMLOutput=0\nTaskNumber=1585\nMakeExactTestLD=1\nMarkovChainStepsLD=1000\nMakeHWExactTest=1\n%s\n' \
    'MarkovChainStepsHW=10000' > "$dir/zel_run.zes"
  printf 'HaplAMOVA=1\nNumPermutationsAMOVA=100\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=100\n' \
    >> "$dir/zel_run.zes"
  printf 'POP_LEVEL ALL_H GLOBAL_FSTAT PAIRWISE_FST\n' > "$dir/ssdefs.txt"
  timed_call "$form name" "$dir"
done

#!/usr/bin/env bash
# Time and peak memory of the sudden-expansion fit with its parametric bootstrap
# (TaskNumber 4, MismatchDemogExp=1) on one sample from one coalescent genealogy
# (bench/make_project.awk):
# - 1,000 sequences of 1,000 bp, 20 variants of one ancestor with 100 changes each, with
#   NumBootExpDem 1 and 100: a sample whose sudden-expansion fit failed (each search ran
#   theta1 off, the fit to the observed data and every refit said they did not converge,
#   and the bootstrap drew 1,000 data sets of 1,000 tips before it gave up);
# - 300,000 copies of two haplotypes (a project of a few hundred bytes), NumBootExpDem 1:
#   a bootstrap that would simulate genealogies of all 300,000 copies;
# - 100 sequences of 30,000 bp, theta 600 (a mean of some 140 differences, classes up
#   to 350), with NumBootExpDem 10: the fits evaluate the expected distribution of some
#   350 classes many thousand times.
#
#   bench/mismatch_bootstrap.sh [zelsumstat binary]
#
# Prints the wall and CPU time and the peak resident memory of each call
# (bench/timed_calls.sh). Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"

# mismatch_call <label> <awk variables> <replicates>
mismatch_call() {
  local label="$1" vars="$2" replicates="$3" dir="$work/call"
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$vars" = two_haplotypes ]; then
    printf '[Profile]\n  Title="two"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n\n[Data]\n  [[Samples]]\n    SampleName="big"\n    SampleSize=300000\n    SampleData={\nh1 150000 ACGTACGTAC\nh2 150000 ACGTTCGTAA\n    }\n' > "$dir/p.zep"
  else
    # shellcheck disable=SC2086
    awk $vars -f "$here/make_project.awk" > "$dir/p.zep"
  fi
  sed "s/^TaskNumber=.*/TaskNumber=4/;s/^MismatchDemogExp=.*/MismatchDemogExp=1/;s/^NumBootExpDem=.*/NumBootExpDem=$replicates/" \
    "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\n' > "$dir/ssdefs.txt"
  timed_call "$label" "$dir"
}

large="-v samples=1 -v per_sample=1000 -v sites=1000 -v distinct=20 -v mutations=100 -v seed=3"
mismatch_call "1,000 x 1,000 bp (20 variants), 1 replicate" "$large" 1
mismatch_call "1,000 x 1,000 bp (20 variants), 100 replicates" "$large" 100
mismatch_call "300,000 copies of two haplotypes, 1 replicate" two_haplotypes 1
mismatch_call "100 x 30,000 bp, 10 replicates" "-v samples=1 -v per_sample=100 -v sites=30000 -v theta=600" 10

#!/usr/bin/env bash
# Time and peak memory of the analyses of many samples of microsatellite genotypes, as
# the number of samples grows: samples of 10 individuals typed at 10 loci
# (bench/make_genotypes.awk: genotypes of unknown phase, alleles drawn at random from 20
# sizes per locus, 1 % of them missing), all in one group.
#
#   bench/genotype_samples.sh [zelsumstat binary] [amova | em | zipper] [numbers ...]
#
# amova (the default): the AMOVA alone, TaskNumber 512 with IncludeIndividualLevel=1,
#   squared size differences, 100 permutations; the summary line gives FIS, FST and FIT.
# em: the EM haplotype frequencies sample by sample, TaskNumber 8 with
#   ComputeAllHaplotypesEM=1 and 2 random starts per sample; the size of the result file
#   follows each call.
# zipper: the zipper EM (EMUseZipper=1, a locus added at each step, 2 random starts) on
#   one sample of 100 individuals typed at loci of 2 alleles each; the numbers are numbers
#   of loci (15 and 30 by default).
# The numbers of samples default to 100 and 300. Each line gives the wall and CPU time
# and the peak resident memory of the call (/usr/bin/time). Everything happens in a
# temporary directory, removed at the end. ZEL_BENCH_MEMORY_KB caps the memory of each
# call (bench/timed_calls.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"
mode="${2:-amova}"
shift $(($# < 2 ? $# : 2))
counts=("$@")
if [ "${#counts[@]}" -eq 0 ]; then
  if [ "$mode" = zipper ]; then counts=(15 30); else counts=(100 300); fi
fi

case "$mode" in
  amova)
    keys='s/^TaskNumber=.*/TaskNumber=512/; s/^IncludeIndividualLevel=.*/IncludeIndividualLevel=1/;
      s/^DistanceMethodAMOVA=.*/DistanceMethodAMOVA=1/; s/^NumPermutationsAMOVA=.*/NumPermutationsAMOVA=100/'
    statistics='GLOBAL_FSTAT' ;;
  em | zipper)
    keys='s/^TaskNumber=.*/TaskNumber=8/; s/^ComputeAllHaplotypesEM=.*/ComputeAllHaplotypesEM=1/;
      s/^InitialConditionsEM=.*/InitialConditionsEM=2/'
    [ "$mode" = em ] || keys+='; s/^EMUseZipper=.*/EMUseZipper=1/'
    statistics='MEAN_K' ;;
  *)
    echo "unknown mode $mode (amova, em or zipper)" >&2
    exit 2 ;;
esac

for n in "${counts[@]}"; do
  dir="$work/s$n"
  mkdir -p "$dir"
  if [ "$mode" = zipper ]; then
    awk -v samples=1 -v individuals=100 -v loci="$n" -v alleles=2 -f "$here/make_genotypes.awk" > "$dir/p.zep"
    label="zipper, 100 individuals at $n loci"
  else
    awk -v samples="$n" -f "$here/make_genotypes.awk" > "$dir/p.zep"
    label="$mode, $n samples ($((n * 20)) gene copies)"
  fi
  sed "$keys" "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\n%s\n' "$statistics" > "$dir/ssdefs.txt"
  timed_call "$label" "$dir"
  if [ "$mode" = zipper ]; then
    echo "  individuals left out: $(grep 'no genotype is listed' "$dir/p.res/Zelmoran_log.txt" | grep -o '^.Phenotype "[^"]*"' | sort -u | wc -l)"
  fi
  if [ "$mode" = em ]; then echo "  result file: $(du -k "$dir/p.res/p.htm" | cut -f1) kB"; fi
done

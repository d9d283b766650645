#!/usr/bin/env bash
# Time and peak memory of the AMOVA of microsatellite genotypes with the individual
# level, as the number of samples grows: samples of 10 individuals typed at 10 loci
# (bench/make_genotypes.awk: genotypes of unknown phase, alleles drawn at random from 20
# sizes per locus, 1 % of them missing), in one group, TaskNumber 512 with
# IncludeIndividualLevel=1, squared size differences, 100 permutations.
#
#   bench/amova_genotypes.sh [zelsumstat binary] [numbers of samples ...]
#
# The numbers of samples default to 100 and 300. Each line gives the wall and CPU time
# and the peak resident memory of the call (/usr/bin/time) and its summary line (FIS,
# FST, FIT). Everything happens in a temporary directory, removed at the end.
# ZEL_BENCH_MEMORY_KB caps the memory of each call (bench/timed_calls.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"
shift || true
counts=("$@")
[ "${#counts[@]}" -gt 0 ] || counts=(100 300)

for n in "${counts[@]}"; do
  dir="$work/s$n"
  mkdir -p "$dir"
  awk -v samples="$n" -f "$here/make_genotypes.awk" > "$dir/p.zep"
  sed 's/^TaskNumber=.*/TaskNumber=512/; s/^IncludeIndividualLevel=.*/IncludeIndividualLevel=1/;
    s/^DistanceMethodAMOVA=.*/DistanceMethodAMOVA=1/; s/^NumPermutationsAMOVA=.*/NumPermutationsAMOVA=100/' \
    "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\nGLOBAL_FSTAT\n' > "$dir/ssdefs.txt"
  timed_call "$n samples ($((n * 20)) gene copies)" "$dir"
done

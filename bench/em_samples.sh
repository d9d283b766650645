#!/usr/bin/env bash
# Time and peak memory of the EM haplotype frequencies estimated sample by sample, as the
# number of samples grows: samples of 10 individuals typed at 10 microsatellite loci
# (bench/make_genotypes.awk, genotypes of unknown phase), TaskNumber 8 with
# ComputeAllHaplotypesEM=1 and 2 random starts per sample.
#
#   bench/em_samples.sh [zelsumstat binary] [numbers of samples ...]
#
# The numbers of samples default to 100 and 300. Each line gives the wall and CPU time
# and the peak resident memory of the call (/usr/bin/time) and the size of its result
# file. Everything happens in a temporary directory, removed at the end.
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
  sed 's/^TaskNumber=.*/TaskNumber=8/; s/^ComputeAllHaplotypesEM=.*/ComputeAllHaplotypesEM=1/;
    s/^InitialConditionsEM=.*/InitialConditionsEM=2/' "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\nMEAN_K\n' > "$dir/ssdefs.txt"
  timed_call "$n samples" "$dir"
  echo "  result file: $(du -k "$dir/p.res/p.htm" | cut -f1) kB"
done

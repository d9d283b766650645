#!/usr/bin/env bash
# Time of one call of zelsumstat on a microsatellite project of the size of a field
# study: 17 samples of 10 to 20 individuals typed at 9 loci, genotypes of unknown phase
# (tests/data/datatypes/microsat_17_samples.zep).
#
#   bench/microsat_calls.sh [zelsumstat binary] [number of calls]
#
# Two settings, each timed over the given number of calls (processor time per call):
# - "all": standard and molecular diversity, the Hardy-Weinberg test (chain of
#   1,000,000 steps, 100,000 dememorisation steps), the AMOVA (1,000 permutations) and
#   the pairwise FST (100 permutations), TaskNumber 1+2+32+512+1024;
# - "hw only": the Hardy-Weinberg test alone, TaskNumber 32;
# - "no hw": everything else, TaskNumber 1+2+512+1024,
# so that the first can be read against the chains it contains.
# Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/zelsumstat}")"
calls="${2:-3}"
project="$here/../tests/data/datatypes/microsat_17_samples.zep"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$project" "$work/p.zep"
printf 'POP_LEVEL\nALL_K ALL_H ALL_GW ALL_NGW ALL_RANGE GLOBAL_FSTAT PAIRWISE_FST\n' > "$work/ssdefs.txt"

settings() {
  printf '[Setting for Calculations]\nTaskNumber=%s\nXMLOutput=0\nAllowedLevelOfMissingData=0.05\n' "$1"
  printf 'MakeHWExactTest=1\nMarkovChainStepsHW=1000000\nMarkovChainDememorisationStepsHW=100000\n'
  printf 'HaplAMOVA=1\nComputeDistanceMatrixAMOVA=1\nDistanceMethodAMOVA=0\nNumPermutationsAMOVA=1000\n'
  printf 'ComputePairwiseFST=1\nNumPermutationsFST=100\nPrintFstVals=1\n'
}

# time_calls <label> <task number>
time_calls() {
  settings "$2" > "$work/zel_run.zes"
  local start end
  start=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  for ((i = 0; i < calls; i++)); do
    (cd "$work" && "$binary" p.zep out.txt 1 0 run_silent > /dev/null)
    rm -rf "$work/p.res"
  done
  end=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
  awk -v l="$1" -v t="$2" -v ticks="$((end - start))" -v hz="$(getconf CLK_TCK)" -v n="$calls" \
    'BEGIN { printf "%-8s TaskNumber %-5s %8.3f s per call\n", l, t, ticks / hz / n }'
}

echo "microsatellite project: 17 samples x 9 loci, $calls calls each"
time_calls "all" 1571
time_calls "hw only" 32
time_calls "no hw" 1539

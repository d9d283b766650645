#!/usr/bin/env bash
# Size of the result folder, time and peak memory of calls whose result file lists
# something per pair: of lines, of sites or of alleles.
#
#   bench/result_lists.sh [zelsumstat binary] [merge | ld | long_name]
#
# merge (the default): 2 samples of 2,000 and of 4,000 sequences of 1,000 bp, each
#   sample's lines copies of 2 sequences, TaskNumber 1 with
#   InferHaplotypeDefinitionFromDistanceMatrix=1 (the report of the merge lists the
#   haplotypes shared within and between the samples), and with
#   EliminateRedondHaplodefs=1 alone (the same report without the merge), also on 2
#   samples of 16,000 such lines.
# ld: DNA genotypes of unknown phase, 30 individuals, 10 polymorphic sites among 10,
#   1,000 and 3,000 sites, TaskNumber 16 (the likelihood-ratio test of linkage
#   disequilibrium, 100 permutations a pair).
# long_name: STANDARD genotypes of known phase, 2 samples of 10 individuals at 5 loci,
#   one allele named by 1.5 million characters (and, for comparison, by one), TaskNumber
#   16 with ComputeDvalues=1 (the tables of every pair of loci).
# Each line gives the wall and CPU time and the peak resident memory of the call, the
# size of its project file and of its result folder, and its summary line. Everything
# happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
mode="${2:-merge}"
source "$here/timed_calls.sh"

# run <label> <settings text> <definitions text>: one call on $work/run/p.zep.
run() {
  local label="$1" dir="$work/run"
  printf '%s\n' "$2" > "$dir/zel_run.zes"
  printf '%s\n' "$3" > "$dir/ssdefs.txt"
  rm -rf "$dir/p.res" "$dir/out.txt"
  local line
  line="$(timed_call "$label" "$dir")"
  printf '%s; project %s kB, result folder %s kB\n' "$line" "$(($(stat -c %s "$dir/p.zep") / 1024))" \
    "$(du -sk "$dir/p.res" | cut -f1)"
}

mkdir "$work/run"
case "$mode" in
  merge)
    for n in 2000 4000 16000; do
      awk -v samples=2 -v per_sample=$n -v sites=1000 -v distinct=2 -v mutations=8 \
        -f "$here/make_project.awk" > "$work/run/p.zep"
      if [ $n -le 4000 ]; then
        run "2 x $n lines of 2 sequences, merge key" \
          "$(printf 'TaskNumber=1\nInferHaplotypeDefinitionFromDistanceMatrix=1\nEliminateRedondHaplodefs=0')" \
          "$(printf 'POP_LEVEL\nMEAN_K\nMEAN_H')"
      fi
      run "2 x $n lines of 2 sequences, check alone" \
        "$(printf 'TaskNumber=1\nInferHaplotypeDefinitionFromDistanceMatrix=0\nEliminateRedondHaplodefs=1')" \
        "$(printf 'POP_LEVEL\nMEAN_K\nMEAN_H')"
    done
    ;;
  ld)
    for sites in 10 1000 3000; do
      # 10 polymorphic sites spread over the sequence, the others monomorphic.
      awk -v sites=$sites -v seed=11 '
        BEGIN {
          srand(seed)
          split("A C G T", base, " ")
          for (k = 0; k < sites; k++) ref[k] = base[int(rand() * 4) + 1]
          for (p = 0; p < 10; p++) poly[int(p * sites / 10)] = 1
          print "[Profile]\n  Title=\"linkage of unknown phase\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=1"
          print "  GameticPhase=0\n  LocusSeparator=NONE\n  MissingData=\x27?\x27\n[Data]\n  [[Samples]]"
          print "    SampleName=\"pop1\"\n    SampleSize=30\n    SampleData={"
          for (i = 1; i <= 30; i++)
            for (g = 1; g <= 2; g++) {
              seq = ""
              for (k = 0; k < sites; k++) seq = seq ((k in poly && rand() < 0.4) ? "T" : (k in poly ? "A" : ref[k]))
              print (g == 1 ? "      i" i " 1 " : "           ") seq
            }
          print "    }"
        }' > "$work/run/p.zep"
      run "$sites sites, 10 polymorphic" \
        "$(printf 'TaskNumber=16\nMakeExactTestLD=1\nMarkovChainStepsLD=100\nInitialCondEMLD=2')" \
        "$(printf 'POP_LEVEL\nMEAN_K')"
    done
    ;;
  long_name)
    for length_of_name in 1 1500000; do
      awk -v length_of_name=$length_of_name -v phase=1 -f "$here/long_allele_project.awk" > "$work/run/p.zep"
      run "allele named by $length_of_name characters" \
        "$(printf 'TaskNumber=16\nMakeExactTestLD=1\nMarkovChainStepsLD=1000\nComputeDvalues=1')" \
        "$(printf 'POP_LEVEL\nMEAN_ALL_DPRIME\nMEAN_ALL_R2')"
    done
    ;;
  *)
    echo "unknown mode $mode (merge, ld or long_name)" >&2
    exit 2
    ;;
esac

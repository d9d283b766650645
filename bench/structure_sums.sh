#!/usr/bin/env bash
# Time and peak memory of the genetic structure's sums of squares as the samples grow:
# the AMOVA and the pairwise comparisons of DNA with the pairwise difference, the
# pairwise FSTs of microsatellites and the AMOVA of many small samples.
#
#   bench/structure_sums.sh [zelsumstat binary]
#     [dna | corrected | genotypes | pairs | fst | amova | loci | locisums | locigroups | mantel | tables | exact]
#     [sizes ...]
#
# dna (the default): samples of 20 sequences of 200 bp, every one its own variant of one
#   ancestor (bench/make_project.awk, 10 changes each), all in one group; TaskNumber 512,
#   1,000 permutations. Sizes: numbers of samples (100 and 300).
# corrected: the same as dna under Kimura's two-parameter distance, which keeps the
#   distances of the distinct sequences (6,000 at 300 samples) in a matrix. Sizes: numbers
#   of samples (100 and 300).
# genotypes: the same as DNA genotypes of unknown phase, 10 individuals a sample, with
#   the individual level. Sizes: numbers of samples (100 and 300).
# pairs: 2 samples of 5,000 sequences of 1,000 bp from one coalescent genealogy (theta 30)
#   with 5 sites of each turned into '?', so that every line is a distinct text; TaskNumber
#   1024 with ComputePairwiseFST=1 and 100 permutations. Sizes: sequences per sample (5000).
# fst: samples of 20 individuals typed at 10 microsatellite loci (bench/make_genotypes.awk),
#   the AMOVA of examples/zel_run.zes (1,000 permutations) with the pairwise FSTs (100
#   permutations each), TaskNumber 1536, and the AMOVA alone (TaskNumber 512). Sizes:
#   numbers of samples (100 and 300).
# amova: samples of 2 individuals typed at 10 microsatellite loci, the AMOVA alone with the
#   individual level, squared size differences and 100 permutations. Sizes: numbers of
#   samples (1000 and 3000).
# loci: samples of 10 individuals typed at 10 microsatellite loci, the locus-by-locus AMOVA
#   with the individual level and 100 permutations (each locus on the matrix route).
#   Sizes: numbers of samples (100 and 300).
# locisums: the same without permutations: the observed sums of each locus alone. Sizes:
#   numbers of samples (1000 and 3000).
# locigroups: as locisums, the samples dealt in turn into 10 groups (designs with groups).
#   Sizes: numbers of samples (1000 and 3000).
# mantel: samples of 2 individuals typed at 10 microsatellite loci, the Mantel test alone
#   (TaskNumber 65536, 100 permutations) of their pairwise FSTs against a matrix of the
#   section. Sizes: numbers of samples (1000).
# tables: samples of 2 individuals typed at 10 microsatellite loci, the pairwise FSTs alone
#   (TaskNumber 1024, no permutation), shown in their matrix: the tables of sample pairs
#   that the comparisons hold. Sizes: numbers of samples (5000).
# exact: samples of 50 sequences of 200 bp, 5 distinct ones each (3 changes from one
#   ancestor), the exact test of differentiation (TaskNumber 8192, 100,000 steps a pair).
#   Sizes: numbers of samples (10).
# Each line gives the wall and CPU time and the peak resident memory of the call
# (/usr/bin/time) and its summary line. Everything happens in a temporary directory,
# removed at the end. ZEL_BENCH_MEMORY_KB caps the memory of each call
# (bench/timed_calls.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timed_calls.sh"
mode="${2:-dna}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")

# one_group <samples>: a structure of one group of pop1 .. pop<samples>, after the data.
one_group() {
  awk -v n="$1" '{ print } END {
    print "  [[Structure]]\n    StructureName=\"one group\"\n    NbGroups=1\n    Group={"
    for (s = 1; s <= n; s++) print "      \"pop" s "\""
    print "    }" }'
}

# ten_groups <samples>: the project's structure replaced by one of 10 groups, sample s
# in group (s - 1) % 10 + 1.
ten_groups() {
  awk -v n="$1" '/^\[\[Structure\]\]/ { exit } { print } END {
    print "[[Structure]]\n  StructureName=\"ten groups\"\n  NbGroups=10"
    for (g = 1; g <= 10; g++) {
      print "  Group={"
      for (s = g; s <= n; s += 10) print "    \"s" s "\""
      print "  }"
    } }'
}

# call <label> <dir> <key=value>...: one call on <dir>/p.zep with examples/zel_run.zes,
# the keys replaced.
call() {
  local label="$1" dir="$2" script=""
  shift 2
  for kv in "$@"; do script+="s/^${kv%%=*}=.*/${kv}/;"; done
  sed "$script" "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\nGLOBAL_FSTAT\nPAIRWISE_FST\n' > "$dir/ssdefs.txt"
  rm -f "$dir/out.txt"
  timed_call "$label" "$dir"
}

# genotype_project <dir> <samples> <individuals>: <dir>/p.zep, samples of microsatellite
# genotypes (bench/make_genotypes.awk).
genotype_project() {
  mkdir -p "$1"
  awk -v samples="$2" -v individuals="$3" -f "$here/make_genotypes.awk" > "$1/p.zep"
}

case "$mode" in
  dna | corrected | genotypes)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(100 300)
    for n in "${sizes[@]}"; do
      dir="$work/$mode$n"
      mkdir -p "$dir"
      if [ "$mode" != genotypes ]; then
        awk -v samples="$n" -v per_sample=20 -v sites=200 -v mutations=10 -f "$here/make_project.awk" |
          one_group "$n" > "$dir/p.zep"
        if [ "$mode" = dna ]; then
          call "DNA AMOVA, $n samples of 20 sequences" "$dir" TaskNumber=512
        else
          call "DNA AMOVA under Kimura 2P, $n samples of 20 sequences" "$dir" TaskNumber=512 DistanceMethodAMOVA=2
        fi
      else
        awk -v samples="$n" -v per_sample=10 -v sites=200 -v mutations=10 -v genotypic=1 \
          -f "$here/make_project.awk" | one_group "$n" > "$dir/p.zep"
        call "DNA genotypes, individual level, $n samples of 10" "$dir" TaskNumber=512 IncludeIndividualLevel=1
      fi
    done
    ;;
  pairs)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(5000)
    for n in "${sizes[@]}"; do
      dir="$work/pairs$n"
      mkdir -p "$dir"
      awk -v samples=2 -v per_sample="$n" -v sites=1000 -v theta=30 -v missing=5 -f "$here/make_project.awk" \
        > "$dir/p.zep"
      call "DNA pairwise FST, 2 x $n distinct lines" "$dir" TaskNumber=1024
    done
    ;;
  fst)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(100 300)
    for n in "${sizes[@]}"; do
      dir="$work/fst$n"
      genotype_project "$dir" "$n" 20
      call "microsatellites, $n samples of 20: AMOVA and pairwise FSTs" "$dir" TaskNumber=1536
      call "microsatellites, $n samples of 20: AMOVA alone" "$dir" TaskNumber=512
    done
    ;;
  amova)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(1000 3000)
    for n in "${sizes[@]}"; do
      dir="$work/amova$n"
      genotype_project "$dir" "$n" 2
      call "microsatellite AMOVA, $n samples of 2" "$dir" TaskNumber=512 IncludeIndividualLevel=1 \
        DistanceMethodAMOVA=1 NumPermutationsAMOVA=100
    done
    ;;
  loci)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(100 300)
    for n in "${sizes[@]}"; do
      dir="$work/loci$n"
      genotype_project "$dir" "$n" 10
      call "microsatellite AMOVA locus by locus, $n samples of 10" "$dir" TaskNumber=512 IncludeIndividualLevel=1 \
        LocByLocAMOVA=1 NumPermutationsAMOVA=100
    done
    ;;
  locisums)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(1000 3000)
    for n in "${sizes[@]}"; do
      dir="$work/locisums$n"
      genotype_project "$dir" "$n" 10
      call "microsatellite AMOVA locus by locus, no permutations, $n samples of 10" "$dir" TaskNumber=512 \
        IncludeIndividualLevel=1 LocByLocAMOVA=1 NumPermutationsAMOVA=0
    done
    ;;
  locigroups)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(1000 3000)
    for n in "${sizes[@]}"; do
      dir="$work/locigroups$n"
      mkdir -p "$dir"
      awk -v samples="$n" -v individuals=10 -f "$here/make_genotypes.awk" | ten_groups "$n" > "$dir/p.zep"
      call "microsatellite AMOVA locus by locus, 10 groups, no permutations, $n samples of 10" "$dir" \
        TaskNumber=512 IncludeIndividualLevel=1 LocByLocAMOVA=1 NumPermutationsAMOVA=0
    done
    ;;
  mantel)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(1000)
    for n in "${sizes[@]}"; do
      dir="$work/mantel$n"
      genotype_project "$dir" "$n" 2
      awk -v n="$n" 'BEGIN {
        printf "[[Mantel]]\n  YMatrix=\"fst\"\n  MatrixSize=%d\n  MatrixNumber=2\n  YMatrixLabels={", n
        for (s = 1; s <= n; s++) printf " \"s%d\"", s
        print "}\n  DistMatMantel={"
        for (i = 0; i < n; i++) {
          line = "   "
          for (j = 0; j < i; j++) line = line " " (i * 7 + j * 3) % 10 + 1
          print line " 0"
        }
        printf "  }\n  UsedYMatrixLabels={"
        for (s = 1; s <= n; s++) printf " \"s%d\"", s
        print "}" }' >> "$dir/p.zep"
      call "Mantel test of the pairwise FSTs, $n samples of 2" "$dir" TaskNumber=65536 NumPermMantel=100
    done
    ;;
  tables)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(5000)
    for n in "${sizes[@]}"; do
      dir="$work/tables$n"
      genotype_project "$dir" "$n" 2
      call "pairwise FSTs, $n samples of 2" "$dir" TaskNumber=1024 NumPermutationsFST=0
    done
    ;;
  exact)
    [ "${#sizes[@]}" -gt 0 ] || sizes=(10)
    for n in "${sizes[@]}"; do
      dir="$work/exact$n"
      mkdir -p "$dir"
      awk -v samples="$n" -v per_sample=50 -v sites=200 -v mutations=3 -v distinct=5 -f "$here/make_project.awk" \
        > "$dir/p.zep"
      call "exact test of differentiation, $n samples of 50" "$dir" TaskNumber=8192 \
        InferHaplotypeDefinitionFromDistanceMatrix=1
    done
    ;;
  *)
    echo "unknown mode $mode (dna, corrected, genotypes, pairs, fst, amova, loci, locisums, locigroups, mantel, tables or exact)" >&2
    exit 2 ;;
esac

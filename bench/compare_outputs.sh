#!/usr/bin/env bash
# Runs two zelsumstat binaries on the same projects with the same settings and
# compares everything each run leaves in its working directory byte for byte: the
# result folder, the batch summary files, the summary-statistics line, the seed
# record, standard output and standard error, and the exit status.
#
#   bench/compare_outputs.sh <old zelsumstat> <new zelsumstat> [case filter]
#
# Both binaries run with a frozen clock (a small preloaded library built here with cc),
# so seeds, dates and timings are the same in both and nothing needs to be ignored.
# The clock is preloaded, so both binaries must load the C library: build them with
# -DZEL_STATIC=OFF.
# Each case runs in the same directory path for both binaries. The cases:
# - generated projects (bench/make_project.awk): the pipeline benchmark projects and
#   smaller ones with missing data and gaps, with several samples, genotypic data of
#   unknown and of known phase;
# - every project of tests/data and examples/ with the settings of the within-sample
#   tasks, of the structure tasks, and the within-sample tasks written as XML; the
#   microsatellite and standard ones also with the AMOVA alone; those with a genetic
#   structure also with the structure tasks and the detection of loci under selection,
#   under the island model and the hierarchical one;
# - the detection of loci under selection beside the within-sample and structure tasks,
#   on the projects of tests/data made for it;
# - the pseudo-Gibbs sampler on a short chain, with its sample phase files, and the
#   zipper EM, on the generated genotypic projects of unknown phase and on those of
#   tests/data and examples/.
# An optional filter (an extended regular expression) runs only the matching cases;
# with KEEP=<folder> set, both runs of every matching case are kept there.
# Exit status 0 when every case matches; the differing cases are listed.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
[ $# -ge 2 ] || { echo "usage: $0 <old zelsumstat> <new zelsumstat> [case filter]" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
filter="${3:-.}"
for b in "$old" "$new"; do [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }; done
# The frozen clock is a preloaded library: a statically linked program would ignore it,
# and every seed and date would differ.
for b in "$old" "$new"; do
  readelf -l "$b" 2>/dev/null | grep -q INTERP ||
    { echo "statically linked: $b (build it with -DZEL_STATIC=OFF to compare)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/fixed_clock.c" <<'EOF'
#include <sys/time.h>
#include <time.h>
clock_t clock(void) { return 1000; }
int clock_gettime(clockid_t id, struct timespec* ts) {
  (void)id;
  ts->tv_sec = 1700000000;
  ts->tv_nsec = 123456000;
  return 0;
}
int gettimeofday(struct timeval* tv, void* tz) {
  (void)tz;
  if (tv) {
    tv->tv_sec = 1700000000;
    tv->tv_usec = 123456;
  }
  return 0;
}
time_t time(time_t* t) {
  if (t) *t = 1700000000;
  return 1700000000;
}
EOF
cc -shared -fPIC -O2 -o "$work/fixed_clock.so" "$work/fixed_clock.c"

# --- settings -------------------------------------------------------------------
# settings_file <name> <key=value>...: examples/zel_run.zes with the keys replaced.
settings_file() {
  local name="$1"
  shift
  local script=""
  for kv in "$@"; do script+="s/^${kv%%=*}=.*/${kv}/;"; done
  sed "$script" "$root/examples/zel_run.zes" > "$work/settings.$name"
}
settings_file example
settings_file task67 TaskNumber=67 NumIterationsNeutralityTests=0 NumSimulFuTest=0
settings_file within TaskNumber=16879 NumIterationsNeutralityTests=100 NumSimulFuTest=100 NumBootExpDem=20 \
  ComputeStandardDiversityIndices=1 ComputeTheta=15 MarkovChainStepsHW=10000 MarkovChainDememorisationStepsHW=1000 \
  MakeExactTestLD=1 MarkovChainStepsLD=2000 MarkovChainDememorisationStepsLD=500 ComputeDvalues=1 \
  PrintFlagHistogramLD=1 MaximumNumOfIterationsEM=100 InitialConditionsEM=5 ComputeAllAlleleFreqs=1 \
  ComputePopSFS=1 ComputeJointSFS=1 PrintHaplDistMat=1 PrintMinSpannNetworkPop=1
# Within-sample tasks without the linkage and Hardy-Weinberg tests, for long sequences.
settings_file within_long TaskNumber=16847 NumIterationsNeutralityTests=100 NumSimulFuTest=100 NumBootExpDem=20 \
  ComputeStandardDiversityIndices=1 ComputeTheta=15 MaximumNumOfIterationsEM=100 InitialConditionsEM=5 \
  ComputeAllAlleleFreqs=1 ComputePopSFS=1
settings_file structure TaskNumber=77312 HaplAMOVA=1 LocByLocAMOVA=1 NumPermutationsAMOVA=100 \
  TestSignificancePairewiseFST=1 NumPermutationsFST=100 ComputePairwiseFST=1 PrintFstVals=1 PrintConcestryCoeff=1 \
  PrintSlatkinsDist=1 PrintMissIntermatchs=1 NumPermutPopDiff=1000 NumDememoPopDiff=100 NumPermMantel=100 \
  PrintDistanceMatrix=1 PrintMinSpannNetworkGlob=1
sed 's/^XMLOutput=.*/XMLOutput=1/' "$work/settings.within" > "$work/settings.xml"
# The structure tasks with the detection of loci under selection, on few simulated loci.
sed 's/^DetectSelectedLoci=.*/DetectSelectedLoci=1/;s/^NumberOfSimsForFDist2=.*/NumberOfSimsForFDist2=100/' \
  "$work/settings.structure" > "$work/settings.structure_scan"
sed 's/^UseHierarchicalIslandModel=.*/UseHierarchicalIslandModel=1/' "$work/settings.structure_scan" \
  > "$work/settings.structure_scan_hier"
# The AMOVA alone, which reads microsatellite and standard data as alleles per locus: the
# number of different alleles at the gene-copy level, squared size differences with the
# individual level.
settings_file amova TaskNumber=512 HaplAMOVA=1 NumPermutationsAMOVA=100 KeepNullDistrib=1 PopSpecificFST=1 \
  DistanceMethodAMOVA=0 IncludeIndividualLevel=0
settings_file amova_ind TaskNumber=512 HaplAMOVA=1 NumPermutationsAMOVA=100 KeepNullDistrib=1 PopSpecificFIS=1 \
  DistanceMethodAMOVA=1 IncludeIndividualLevel=1
# The detection of loci under selection after the within-sample and structure tasks of
# its pass, on a short null distribution, with and without the hierarchical island model.
selection_keys=(TaskNumber=94191 HaplAMOVA=1 LocByLocAMOVA=1 NumPermutationsAMOVA=100 ComputePairwiseFST=1
  PrintFstVals=1 PrintMissIntermatchs=1 ComputeDeltaMuSqr=1 NumIterationsNeutralityTests=100 NumSimulFuTest=100
  ComputeStandardDiversityIndices=1 ComputeAllAlleleFreqs=1 DetectSelectedLoci=1 NumberOfSimsForFDist2=200)
settings_file selection "${selection_keys[@]}"
settings_file selection_hier "${selection_keys[@]}" UseHierarchicalIslandModel=1
# The pseudo-Gibbs phases of genotypes of unknown phase, on a short chain with the sample
# phase files: the influence zone of the examples with recombination steps, and every
# site as the zone without.
gibbs_keys=(TaskNumber=8 GibbsInferGamPhase=1 GibbsOutputGamPhase=1 GibbsBurnIn=3000 GibbsSamplingInterval=20
  GibbsNumSamples=40)
settings_file gibbs "${gibbs_keys[@]}" GibbsPercentageOfRecSteps=0.2
settings_file gibbs_all "${gibbs_keys[@]}" GibbsHetSiteInfluenceZone=-1
# The zipper EM along two random orders of the loci, a locus added at each step.
settings_file zipper TaskNumber=8 ComputeAllHaplotypesEM=1 EMUseZipper=1 InitialConditionsEM=2 EMNumZipRandOrders=2

# Every summary statistic, at both levels; every batch summary file.
{
  echo POP_LEVEL
  echo GROUP_LEVEL
  sed -n 's/^ *{"\([A-Z_0-9]*\)".*/\1/p' "$root/src/output/sum_stats.cpp" | grep -v '_LEVEL$'
} > "$work/ssdefs.txt"
[ "$(wc -l < "$work/ssdefs.txt")" -gt 10 ] || { echo "could not list the summary statistics" >&2; exit 2; }
{
  echo "switches"
  for token in GENE_DIVERSITY NUCLEOTIDE_COMPOSITION MOLECULAR_DIVERSITY MISMATCH THETA LINKAGE_DISEQUILIBRIUM \
               HARDY_WEINBERG TAJIMA FU_FS EWENS_WATTERSON CHAKRABORTY PAIRWISE_DIST AMOVA_RES ALLELE_FREQS \
               DETECT_SELECTION; do
    echo "_${token}_ 1"
  done
} > "$work/glbstreams.txt"

# --- projects -------------------------------------------------------------------
mkdir "$work/projects"
generate() {  # generate <name> <awk variables>...
  local name="$1"
  shift
  local vars=()
  for kv in "$@"; do vars+=(-v "$kv"); done
  mkdir "$work/projects/$name"
  awk "${vars[@]}" -f "$here/make_project.awk" > "$work/projects/$name/$name.zep"
}
generate single samples=1 per_sample=100 sites=10000 distinct=81 mutations=10
generate typical samples=2 per_sample=50 sites=10000 mutations=40
generate middle samples=5 per_sample=100 sites=5000 mutations=10
generate missing samples=3 per_sample=30 sites=300 distinct=12 mutations=4 missing=6 gaps=3
generate genotypic samples=2 per_sample=15 sites=200 distinct=6 mutations=3 missing=2 genotypic=1
generate gibbs_dna samples=1 per_sample=40 sites=8 mutations=3 genotypic=1
generate gibbs_missing samples=2 per_sample=20 sites=60 distinct=8 mutations=3 missing=3 genotypic=1
generate phased samples=2 per_sample=15 sites=200 distinct=6 mutations=3 missing=2 gaps=1 genotypic=1 phase=1

# --- cases ----------------------------------------------------------------------
cases=()
for s in task67 example within_long; do cases+=("single $s"); done
for s in example within_long structure; do cases+=("typical $s" "middle $s"); done
for p in missing genotypic phased; do
  for s in within structure xml; do cases+=("$p $s"); done
done
for zep in comparisons/selection_outlier.zep driver/selection_crossed_groups.zep driver/selection_missing_copy.zep; do
  for s in selection selection_hier; do cases+=("tests/data/$zep $s"); done
done
for p in gibbs_dna gibbs_missing genotypic; do
  for s in gibbs gibbs_all zipper; do cases+=("$p $s"); done
done
while IFS= read -r zep; do
  for s in within structure xml; do cases+=("${zep#"$root"/} $s"); done
  if grep -qiE '^ *DataType *= *(MICROSAT|STANDARD)' "$zep"; then
    for s in amova amova_ind; do cases+=("${zep#"$root"/} $s"); done
  fi
  if grep -qi '^ *\[\[Structure\]\]' "$zep"; then
    for s in structure_scan structure_scan_hier; do cases+=("${zep#"$root"/} $s"); done
  fi
  # Genotypes of unknown phase also run the pseudo-Gibbs sampler and the zipper EM.
  if grep -qi '^ *GenotypicData *= *1' "$zep" && grep -qi '^ *GameticPhase *= *0' "$zep"; then
    for s in gibbs gibbs_all zipper; do cases+=("${zep#"$root"/} $s"); done
  fi
done < <(find "$root/tests/data" "$root/examples" -name '*.zep' | sort)

# run_side <binary> <project dir> <project file name> <settings name> <destination>
run_side() {
  local binary="$1" dir="$2" name="$3" set="$4" dest="$5"
  rm -rf "$work/run"
  mkdir "$work/run"
  cp -r "$dir/." "$work/run/"
  cp "$work/settings.$set" "$work/run/zel_run.zes"
  cp "$work/ssdefs.txt" "$work/glbstreams.txt" "$work/run/"
  local status=0
  (cd "$work/run" && LD_PRELOAD="$work/fixed_clock.so" "$binary" "$name" out.txt 0 1 > stdout.txt 2> stderr.txt) ||
    status=$?
  echo "$status" > "$work/run/status.txt"
  rm -rf "$dest"
  mv "$work/run" "$dest"
}

failed=()
ran=0
for c in "${cases[@]}"; do
  project="${c% *}"
  set="${c##* }"
  [[ "$c" =~ $filter ]] || continue
  if [ -d "$work/projects/$project" ]; then
    dir="$work/projects/$project"
    name="$project.zep"
  else
    dir="$(dirname "$root/$project")"
    name="$(basename "$project")"
  fi
  run_side "$old" "$dir" "$name" "$set" "$work/old"
  run_side "$new" "$dir" "$name" "$set" "$work/new"
  ran=$((ran + 1))
  if [ -n "${KEEP:-}" ]; then
    rm -rf "${KEEP:?}/$c"
    mkdir -p "$KEEP/$c"
    cp -r "$work/old" "$work/new" "$KEEP/$c/"
  fi
  if diff -r "$work/old" "$work/new" > "$work/diff.txt"; then
    echo "same: $c ($(find "$work/new" -type f | wc -l) files)"
  else
    echo "DIFFERENT: $c"
    head -20 "$work/diff.txt" | sed 's/^/    /'
    failed+=("$c")
  fi
done
echo "$ran cases, ${#failed[@]} different"
[ ${#failed[@]} -eq 0 ]

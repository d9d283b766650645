#!/usr/bin/env bash
# Time and peak memory of the within-sample analyses on large samples of few distinct
# sequences, written one line per sequence (as alignment converters and simulators
# write them) and the same data written with counts.
#
#   bench/within_lines.sh [zelsumstat binary] [table | large | merge | linkage | scattered]
#
# table (the default): 2 samples of 5,000 sequences of 1,000 bp drawn from one
#   coalescent genealogy (bench/make_project.awk with theta 30: 146 distinct), in one
#   group; one call per TaskNumber 2, 4, 64 (1,000 simulations), 16384 (100 simulations),
#   1, 512, 1024 and 8192, each on both forms.
# large: one sample of 50,000 sequences of 1,000 bp (theta 40: 219 distinct), bits 1, 2,
#   4, 64 and 16384 in one call with 100 simulations, on both forms.
# merge: 2 samples of 2,000 and of 5,000 sequences of 1,000 bp, each sample's drawn from
#   50 variants of one ancestor (bench/make_project.awk, 8 changes each) with 5 sites of
#   each sequence turned into '?' (0.5 %, so that nearly every line is a distinct text),
#   TaskNumber 1 with and without InferHaplotypeDefinitionFromDistanceMatrix.
# linkage: the linkage disequilibrium of the 2 samples of `table` (TaskNumber 16 with the
#   D tables, ComputeDvalues=1, no exact test), on both forms.
# scattered: 2 samples of 2,000 and of 5,000 sequences of 1,000 bp from one coalescent
#   genealogy (theta 30) with 5 sites of each sequence turned into '?' (0.5 %, so that
#   every line is a distinct text), TaskNumber 2 (molecular diversity), 4 (the mismatch
#   distribution) and 67 (with the standard indices and Tajima's D, no simulations),
#   without the merge key.
# Each line gives the wall and CPU time and the peak resident memory of the call
# (/usr/bin/time) and its summary line (K, H, S, Pi, Tajima's D, Fs, the global FST and
# the pairwise FST, where computed). Everything happens in a temporary directory, removed
# at the end. ZEL_BENCH_MEMORY_KB caps the memory of each call (bench/timed_calls.sh).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
mode="${2:-table}"
source "$here/timed_calls.sh"

# run <label> <project> <key=value>...: one call on a copy of the project with
# examples/zel_run.zes and the keys replaced.
run() {
  local label="$1" project="$2"
  shift 2
  local dir="$work/run" script=""
  rm -rf "$dir"
  mkdir "$dir"
  cp "$project" "$dir/p.zep"
  for kv in "$@"; do script+="s/^${kv%%=*}=.*/${kv}/;"; done
  sed "$script" "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  printf 'POP_LEVEL\nMEAN_K\nMEAN_H\nMEAN_S\nMEAN_PI\nMEAN_TAJIMAD\nMEAN_FUFS\nGLOBAL_FSTAT\nPAIRWISE_FST\n' > "$dir/ssdefs.txt"
  timed_call "$label" "$dir"
}

# forms <project stem>: the counted form beside the one-line form.
forms() { awk -f "$here/count_lines.awk" "$1.lines.zep" > "$1.counts.zep"; }

case "$mode" in
  table)
    awk -v samples=2 -v per_sample=5000 -v sites=1000 -v theta=30 -f "$here/make_project.awk" |
      awk '{ print } END {
        print "  [[Structure]]\n    StructureName=\"one group\"\n    NbGroups=1\n    Group={\n      \"pop1\"\n      \"pop2\"\n    }" }' \
      > "$work/p.lines.zep"
    forms "$work/p"
    for task in 2 4 64 16384 1 512 1024 8192; do
      keys=(TaskNumber=$task)
      [ "$task" = 16384 ] && keys+=(NumSimulFuTest=100)
      for form in lines counts; do run "TaskNumber $task, $form" "$work/p.$form.zep" "${keys[@]}"; done
    done
    ;;
  large)
    awk -v samples=1 -v per_sample=50000 -v sites=1000 -v theta=40 -f "$here/make_project.awk" > "$work/p.lines.zep"
    forms "$work/p"
    for form in lines counts; do
      run "TaskNumber 16455, $form" "$work/p.$form.zep" TaskNumber=16455 NumSimulFuTest=100
    done
    ;;
  merge)
    for n in 2000 5000; do
      awk -v samples=2 -v per_sample=$n -v sites=1000 -v distinct=50 -v mutations=8 -v missing=5 \
        -f "$here/make_project.awk" > "$work/m$n.zep"
      for key in 0 1; do
        run "2 x $n, InferHaplotypeDefinitionFromDistanceMatrix=$key" "$work/m$n.zep" TaskNumber=1 \
          InferHaplotypeDefinitionFromDistanceMatrix=$key
      done
    done
    ;;
  linkage)
    awk -v samples=2 -v per_sample=5000 -v sites=1000 -v theta=30 -f "$here/make_project.awk" > "$work/p.lines.zep"
    forms "$work/p"
    for form in lines counts; do
      run "TaskNumber 16, $form" "$work/p.$form.zep" TaskNumber=16 ComputeDvalues=1
    done
    ;;
  scattered)
    for n in 2000 5000; do
      awk -v samples=2 -v per_sample=$n -v sites=1000 -v theta=30 -v missing=5 -f "$here/make_project.awk" \
        > "$work/s$n.zep"
      for task in 2 4 67; do
        run "2 x $n, TaskNumber $task" "$work/s$n.zep" TaskNumber=$task NumIterationsNeutralityTests=0 \
          NumSimulFuTest=0
      done
    done
    ;;
  *)
    echo "unknown mode $mode (table, large, merge, linkage or scattered)" >&2
    exit 2
    ;;
esac

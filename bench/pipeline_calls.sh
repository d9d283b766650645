#!/usr/bin/env bash
# Time per call of zelsumstat as a simulation pipeline calls it: one small project
# per call, the summary line appended to one output file. Each line gives the median
# and mean wall time and the mean CPU time (user + system) per call: on a machine
# shared with other work the CPU time is the steadier figure. With /usr/bin/time present,
# one more call gives the page faults and the peak resident memory of a whole process.
#
#   bench/pipeline_calls.sh [zelsumstat binary] [number of calls] [shared | own]
#
# With "own", each call writes its line into an output file of its own, with append 0,
# as the guide's recipes call it (the file made new, and flushed to disk, at each call);
# by default all append to one file.
#
# The projects (bench/make_project.awk), every sequence a random variant of one
# random ancestor:
# - "one sample": 100 sequences of 10,000 bp, 81 of them distinct (about 600
#   segregating sites), TaskNumber 67 (standard and molecular diversity, Tajima's D)
#   without simulations, timed over the given number of calls; the same with Tajima's
#   and Fu's tests of 1,000 coalescent simulations each, over a third of the calls;
# - "ten samples": 10 samples of 200 sequences of 10,000 bp (162 distinct per sample),
#   TaskNumber 67, over a tenth of the calls;
# - "typical": two samples of 50 sequences of 10,000 bp, with the settings and
#   definitions of examples/ (Tajima's and Fu's tests with 1,000 simulations each);
# - "middle": five samples of 100 sequences of 5,000 bp with the same settings,
#   over a third of the calls;
# - "largest": ten samples of 200 sequences of 10,000 bp, the upper end of a pipeline
#   call, with the Ewens-Watterson and Chakraborty tests added (1,000 simulations),
#   over a tenth of the calls;
# - "diverse": two samples of 200 sequences of 10,000 bp, every one 400 changes away
#   from the ancestor, TaskNumber 67, over a tenth of the calls: most of its time goes
#   into counting the differences of each pair of sequences.
# The smaller counts are at least 3. Everything happens in a temporary directory,
# removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/zelsumstat}")"
calls="${2:-300}"
outputs="${3:-shared}"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# make_project <file> <awk variables>...
make_project() {
  local file="$1"
  shift
  local vars=()
  for kv in "$@"; do vars+=(-v "$kv"); done
  awk "${vars[@]}" -f "$here/make_project.awk" > "$file"
}

# settings <directory> <key=value>...: examples/zel_run.zes with the keys replaced.
settings() {
  local dir="$1"
  shift
  local script=""
  for kv in "$@"; do script+="s/^${kv%%=*}=.*/${kv}/;"; done
  sed "$script" "$here/../examples/zel_run.zes" > "$dir/zel_run.zes"
  cp "$here/../examples/ssdefs.txt" "$dir/"
}

# time_calls <label> <directory> <number of calls>: the median and mean wall time per
# call, and the mean CPU time (user + system, counted in clock ticks over all calls).
time_calls() {
  local label="$1" dir="$2" n="$3"
  cd "$dir"
  "$binary" pipeline.zep out.txt 0 1 run_silent > /dev/null  # warm-up, writes the header
  local before after start lines
  local walls=()
  before=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
  for ((i = 0; i < n; i++)); do
    start=$EPOCHREALTIME
    if [ "$outputs" = own ]; then
      "$binary" pipeline.zep "out_$i.txt" 0 0 run_silent > /dev/null
    else
      "$binary" pipeline.zep out.txt 1 0 run_silent > /dev/null
    fi
    walls+=("$start $EPOCHREALTIME")
  done
  after=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$$/stat)
  if [ "$outputs" = own ]; then
    lines=$(find . -maxdepth 1 -name 'out_*.txt' -exec cat {} + | wc -l)
  else
    lines=$(wc -l < out.txt)
  fi
  local memory=""
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -o time.txt -f '%R %M' "$binary" pipeline.zep out.txt 1 0 run_silent > /dev/null
    memory=$(awk '{ printf "; one call: %d page faults, peak resident %.1f MB", $1, $2 / 1024 }' time.txt)
  fi
  printf '%s\n' "${walls[@]}" | awk '{ print 1000 * ($2 - $1) }' | sort -g |
    awk -v label="$label" -v ticks="$((after - before))" -v hz="$(getconf CLK_TCK)" -v lines="$lines" \
        -v memory="$memory" '
      { wall[NR] = $1; sum += $1 }
      END {
        median = NR % 2 ? wall[(NR + 1) / 2] : (wall[NR / 2] + wall[NR / 2 + 1]) / 2
        printf "%s: %d calls, median %.1f ms, mean %.1f ms per call (CPU %.1f ms); %d lines in the output file%s\n",
               label, NR, median, sum / NR, 1000 * ticks / hz / NR, lines, memory
      }'
}

at_least_3() { echo $(($1 > 3 ? $1 : 3)); }

mkdir "$work/one" "$work/one_tests" "$work/ten" "$work/typical" "$work/middle" "$work/largest" "$work/diverse" \
      "$work/read_many" "$work/read_one"
make_project "$work/one/pipeline.zep" samples=1 per_sample=100 sites=10000 distinct=81 mutations=10
settings "$work/one" TaskNumber=67 NumIterationsNeutralityTests=0 NumSimulFuTest=0
cp "$work/one/pipeline.zep" "$work/one_tests/"
settings "$work/one_tests" TaskNumber=16451 NumIterationsNeutralityTests=1000 NumSimulFuTest=1000
make_project "$work/ten/pipeline.zep" samples=10 per_sample=200 sites=10000 distinct=162 mutations=10
settings "$work/ten" TaskNumber=67 NumIterationsNeutralityTests=0 NumSimulFuTest=0
make_project "$work/typical/pipeline.zep" samples=2 per_sample=50 sites=10000 mutations=40
settings "$work/typical"
make_project "$work/middle/pipeline.zep" samples=5 per_sample=100 sites=5000 mutations=10
settings "$work/middle"
make_project "$work/largest/pipeline.zep" samples=10 per_sample=200 sites=10000 mutations=40
settings "$work/largest" TaskNumber=18371
make_project "$work/diverse/pipeline.zep" samples=2 per_sample=200 sites=10000 mutations=400
settings "$work/diverse" TaskNumber=67 NumIterationsNeutralityTests=0 NumSimulFuTest=0
make_project "$work/read_many/pipeline.zep" samples=3000 per_sample=10 sites=100 mutations=3
settings "$work/read_many" TaskNumber=0
make_project "$work/read_one/pipeline.zep" samples=1 per_sample=30000 sites=100 mutations=3
settings "$work/read_one" TaskNumber=0

time_calls "one sample (100 x 10,000 bp, TaskNumber 67)" "$work/one" "$calls"
time_calls "one sample, Tajima's and Fu's tests of 1,000 simulations" "$work/one_tests" "$(at_least_3 $((calls / 3)))"
time_calls "ten samples (10 x 200 x 10,000 bp, TaskNumber 67)" "$work/ten" "$(at_least_3 $((calls / 10)))"
time_calls "typical (2 x 50 x 10,000 bp)" "$work/typical" "$calls"
time_calls "middle (5 x 100 x 5,000 bp)" "$work/middle" "$(at_least_3 $((calls / 3)))"
time_calls "largest (10 x 200 x 10,000 bp, four neutrality tests)" "$work/largest" "$(at_least_3 $((calls / 10)))"
time_calls "diverse (2 x 200 x 10,000 bp, 400 changes each, TaskNumber 67)" "$work/diverse" "$(at_least_3 $((calls / 10)))"
time_calls "reading 3,000 samples of 10 sequences (TaskNumber 0)" "$work/read_many" "$(at_least_3 $((calls / 30)))"
time_calls "reading one sample of 30,000 sequences (TaskNumber 0)" "$work/read_one" "$(at_least_3 $((calls / 30)))"

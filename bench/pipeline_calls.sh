#!/usr/bin/env bash
# Calls per second of zelsumstat as a simulation pipeline calls it: one small project
# per call, the summary line appended to one output file.
#
#   bench/pipeline_calls.sh [zelsumstat binary] [number of calls]
#
# Three projects, every sequence a random variant of one random ancestor:
# - "typical": two haplotypic DNA samples of 50 sequences of 10,000 bp, with the
#   settings and definitions of examples/ (Tajima's and Fu's tests with 1,000
#   coalescent simulations each), timed over the given number of calls;
# - "middle": five samples of 100 sequences of 5,000 bp with the same settings,
#   timed over a third of the calls (at least 3);
# - "largest": ten samples of 200 sequences of 10,000 bp, the upper end of a pipeline
#   call, with the Ewens-Watterson and Chakraborty tests added (1,000 simulations),
#   timed over a tenth of the calls (at least 3).
# Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/zelsumstat}")"
calls="${2:-300}"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# make_project <file> <samples> <sequences per sample> <sites> <mutations per sequence>
make_project() {
  awk -v seed=20240521 -v samples="$2" -v per_sample="$3" -v sites="$4" -v mutations="$5" '
  BEGIN {
    srand(seed)
    split("A C G T", base, " ")
    ancestor = ""
    for (i = 0; i < sites; i++) ancestor = ancestor base[int(rand() * 4) + 1]
    print "[Profile]"
    print "  Title=\"pipeline benchmark\""
    print "  NbSamples=" samples
    print "  DataType=DNA"
    print "  GenotypicData=0"
    print "  LocusSeparator=NONE"
    print "  MissingData=\x27?\x27"
    print ""
    print "[Data]"
    print "  [[Samples]]"
    for (s = 1; s <= samples; s++) {
      print "    SampleName=\"pop" s "\""
      print "    SampleSize=" per_sample
      print "    SampleData={"
      for (h = 1; h <= per_sample; h++) {
        seq = ancestor
        for (m = 0; m < mutations; m++) {
          p = int(rand() * sites) + 1
          seq = substr(seq, 1, p - 1) base[int(rand() * 4) + 1] substr(seq, p + 1)
        }
        print "      s" s "_h" h " 1 " seq
      }
      print "    }"
    }
  }' > "$1"
}

# time_calls <label> <directory> <number of calls>
time_calls() {
  local label="$1" dir="$2" n="$3"
  cd "$dir"
  "$binary" pipeline.zep out.txt 0 1 run_silent > /dev/null  # warm-up, writes the header
  local start end lines
  start=$(date +%s.%N)
  for ((i = 0; i < n; i++)); do
    "$binary" pipeline.zep out.txt 1 0 run_silent > /dev/null
  done
  end=$(date +%s.%N)
  lines=$(wc -l < out.txt)
  awk -v label="$label" -v calls="$n" -v start="$start" -v end="$end" -v lines="$lines" 'BEGIN {
    elapsed = end - start
    printf "%s: %d calls in %.2f s: %.1f calls per second (%.2f ms per call); %d lines in the output file\n",
           label, calls, elapsed, calls / elapsed, 1000 * elapsed / calls, lines
  }'
}

mkdir "$work/typical" "$work/middle" "$work/largest"
make_project "$work/typical/pipeline.zep" 2 50 10000 40
cp "$here/../examples/zel_run.zes" "$here/../examples/ssdefs.txt" "$work/typical/"
make_project "$work/middle/pipeline.zep" 5 100 5000 10
cp "$here/../examples/zel_run.zes" "$here/../examples/ssdefs.txt" "$work/middle/"
make_project "$work/largest/pipeline.zep" 10 200 10000 40
sed 's/^TaskNumber=.*/TaskNumber=18371/' "$here/../examples/zel_run.zes" > "$work/largest/zel_run.zes"
cp "$here/../examples/ssdefs.txt" "$work/largest/"

time_calls "typical (2 x 50 x 10,000 bp)" "$work/typical" "$calls"
middle_calls=$((calls / 3 > 3 ? calls / 3 : 3))
time_calls "middle (5 x 100 x 5,000 bp)" "$work/middle" "$middle_calls"
largest_calls=$((calls / 10 > 3 ? calls / 10 : 3))
time_calls "largest (10 x 200 x 10,000 bp, four neutrality tests)" "$work/largest" "$largest_calls"

#!/usr/bin/env bash
# Calls per second of zelsumstat as a simulation pipeline calls it: one small project
# per call, the summary line appended to one output file.
#
#   bench/pipeline_calls.sh [zelsumstat binary] [number of calls]
#
# The project: two haplotypic DNA samples of 50 sequences of 10,000 bp each, every
# sequence a random variant of one random ancestor. Settings and definitions are those
# of examples/. Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="$(realpath "${1:-$here/../build/zelsumstat}")"
calls="${2:-300}"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v seed=20240521 -v samples=2 -v per_sample=50 -v sites=10000 -v mutations=40 '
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
}' > "$work/pipeline.zep"
cp "$here/../examples/zel_run.zes" "$here/../examples/ssdefs.txt" "$work/"

cd "$work"
"$binary" pipeline.zep out.txt 0 1 run_silent > /dev/null  # warm-up, writes the header
start=$(date +%s.%N)
for ((i = 0; i < calls; i++)); do
  "$binary" pipeline.zep out.txt 1 0 run_silent > /dev/null
done
end=$(date +%s.%N)
lines=$(wc -l < out.txt)
awk -v calls="$calls" -v start="$start" -v end="$end" -v lines="$lines" 'BEGIN {
  elapsed = end - start
  printf "%d calls in %.2f s: %.1f calls per second (%.2f ms per call); %d lines in the output file\n",
         calls, elapsed, calls / elapsed, 1000 * elapsed / calls, lines
}'

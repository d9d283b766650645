#!/usr/bin/env bash
# Two builds side by side on the one-sample call of bench/pipeline_calls.sh (100
# sequences of 10,000 bp, 81 distinct, TaskNumber 67 without simulations), or on the same
# call with the mismatch distribution (TaskNumber 71): each round calls the old build,
# then the new one, on the same project (the order swapped every other round), so that
# the load of a shared machine falls on both alike.
#
#   bench/alternate_calls.sh <old zelsumstat> <new zelsumstat> [rounds] [one | mismatch]
#
# Prints the median wall time and CPU time (user and system) per call of each build,
# and the ratio new/old of the two calls of each round: its median and quartiles, and
# the number of rounds where the new build was the faster. Both builds must write the same summary line, which is checked.
# Everything happens in a temporary directory, removed at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 <old zelsumstat> <new zelsumstat> [rounds] [one | mismatch]" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
rounds="${3:-40}"
case_name="${4:-one}"
for b in "$old" "$new"; do [ -x "$b" ] || { echo "not an executable: $b" >&2; exit 2; }; done
case "$case_name" in
  one) task=67 ;;
  mismatch) task=71 ;;
  *) echo "unknown case $case_name (one or mismatch)" >&2; exit 2 ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v samples=1 -v per_sample=100 -v sites=10000 -v distinct=81 -v mutations=10 -f "$here/make_project.awk" \
  > "$work/pipeline.zep"
sed "s/^TaskNumber=.*/TaskNumber=$task/;s/^NumIterationsNeutralityTests=.*/NumIterationsNeutralityTests=0/;s/^NumSimulFuTest=.*/NumSimulFuTest=0/" \
  "$here/../examples/zel_run.zes" > "$work/zel_run.zes"
cp "$here/../examples/ssdefs.txt" "$work/"

# A call timed by its parent: the wall time, and the CPU time (user and system) that
# wait4 reports for the child, both in milliseconds.
cat > "$work/timed.c" <<'EOF2'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage u;
  if (pid < 0 || wait4(pid, &status, 0, &u) < 0) return 1;
  clock_gettime(CLOCK_MONOTONIC, &b);
  double wall = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
  double cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  fprintf(stderr, "%.3f %.3f\n", wall, cpu);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
EOF2
cc -O2 -o "$work/timed" "$work/timed.c"

cd "$work"
for b in "$old" "$new"; do "$b" pipeline.zep out.txt 0 1 run_silent > /dev/null; done  # warm-up
# call <binary>: the wall time and the CPU time of one call in milliseconds (the last
# line: the call may write warnings on standard error before it).
call() { ./timed "$1" pipeline.zep out.txt 1 0 run_silent 2>&1 > /dev/null | tail -n 1; }
: > times.txt
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    o=$(call "$old")
    n=$(call "$new")
  else
    n=$(call "$new")
    o=$(call "$old")
  fi
  echo "$o $n" >> times.txt  # old wall, old CPU, new wall, new CPU
done
"$old" pipeline.zep old.txt 0 0 run_silent > /dev/null
"$new" pipeline.zep new.txt 0 0 run_silent > /dev/null
cmp -s old.txt new.txt || echo "the summary lines differ" >&2

# stats <column>: the median, and the first and third quartiles, of a column of numbers.
stats() {
  sort -g | awk '
    { v[NR] = $1 }
    function at(q,   x, i) { x = 1 + q * (NR - 1); i = int(x); return i < NR ? v[i] + (x - i) * (v[i + 1] - v[i]) : v[NR] }
    END { printf "%.3f %.3f %.3f\n", at(0.5), at(0.25), at(0.75) }'
}
read -r old_median _ _ < <(awk '{ print $1 }' times.txt | stats)
read -r new_median _ _ < <(awk '{ print $3 }' times.txt | stats)
read -r ratio low high < <(awk '{ print $3 / $1 }' times.txt | stats)
read -r old_cpu _ _ < <(awk '{ print $2 }' times.txt | stats)
read -r new_cpu _ _ < <(awk '{ print $4 }' times.txt | stats)
read -r cpu_ratio cpu_low cpu_high < <(awk '{ print $4 / $2 }' times.txt | stats)
faster=$(awk '$3 < $1' times.txt | wc -l)
printf '%s call (TaskNumber %s), %d rounds: wall median old %.2f ms, new %.2f ms, new/old per round %.3f (quartiles %.3f to %.3f, new faster in %d rounds); CPU median old %.2f ms, new %.2f ms, new/old per round %.3f (quartiles %.3f to %.3f)\n' \
  "$case_name" "$task" "$rounds" "$old_median" "$new_median" "$ratio" "$low" "$high" "$faster" \
  "$old_cpu" "$new_cpu" "$cpu_ratio" "$cpu_low" "$cpu_high"

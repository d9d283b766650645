# Sourced by the bench scripts that time whole calls (bash, `here` set to bench/): sets
# `binary` from the script's first argument (build/zelsumstat by default) and `work`, a
# temporary directory removed at exit, and defines timed_call.
# ZEL_BENCH_MEMORY_KB, when set, caps the virtual memory of each call (ulimit -v), for a
# build that would take more memory than the machine can spare.

binary="$(realpath "${1:-$here/../build/zelsumstat}")"
[ -x "$binary" ] || { echo "no zelsumstat binary at $binary (run make build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# timed_call <label> <dir>: one call on <dir>/p.zep with the settings and definitions
# in <dir>, appending to <dir>/out.txt; prints the wall and CPU time and the peak
# resident memory of the call (/usr/bin/time) and the start of its summary line.
timed_call() {
  local label="$1" dir="$2" status=0
  (cd "$dir" && { [ -z "${ZEL_BENCH_MEMORY_KB:-}" ] || ulimit -v "$ZEL_BENCH_MEMORY_KB"; } &&
    /usr/bin/time -o time.txt -f '%e %U %S %M' "$binary" p.zep out.txt 0 1 run_silent > /dev/null 2>&1) || status=$?
  local values="(no summary line)"
  [ -s "$dir/out.txt" ] && values="$(tail -n 1 "$dir/out.txt" | cut -c1-120)"
  [ "$status" = 0 ] || values="exit status $status; $values"
  awk -v label="$label" -v values="$values" '
    /^[0-9]/ { printf "%s: %.2f s wall, %.2f s CPU, peak resident %.1f MB; %s\n", label, $1, $2 + $3, $4 / 1024, values }' \
    "$dir/time.txt"
}

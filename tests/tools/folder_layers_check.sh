#!/bin/sh
# The layers check itself: on a copy of src/ it passes, and each include planted in the
# copy that closes a cycle makes it fail and name the edge, whatever form the include
# line takes; includes that close none (the standard library, the own folder by a
# relative path) leave it passing.
#   tests/tools/folder_layers_check.sh [source tree]
set -eu
root=${1:-$(dirname "$0")/../..}
check="$root/tools/folder_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/src" "$work/src"
failed=0

# check <planted file> <expected edge, or "none"> <include line>...
check() {
  name=$1; planted="$work/src/$1"; edge=$2; shift 2
  printf '%s\n' "$@" > "$planted"
  if sh "$check" "$work/src" > "$work/out" 2> "$work/err"; then passed=1; else passed=0; fi
  rm -f "$planted"
  if [ "$edge" = none ]; then
    [ "$passed" = 1 ] || { echo "FAILED: $name with $* fails the check:"; cat "$work/err"; failed=1; }
  elif [ "$passed" = 1 ] || ! grep -qx "edge on a cycle: $edge" "$work/err"; then
    echo "FAILED: $name with $* does not fail the check on $edge:"; cat "$work/err"; failed=1
  fi
  return 0
}

check core/planted.cpp none '#include <vector>' '#include <sys/types.h>' '#include "numerical.h"' \
  '#include "../core/numerical.h"' '#include "./numerical.h"'
check core/planted.cpp "core -> driver" '#include <driver/project.h>'
check core/planted.cpp "core -> driver" '#include "../driver/project.h"'
check core/planted.h "core -> driver" '  #  include "driver/project.h"'
check core/planted.cpp "core -> driver" '#include "../core/../driver/project.h"'
check input/planted.cpp "input -> popdata" '#include "popdata/population.h"'
# Three folders: output -> popdata -> input -> output.
check output/planted.cpp "output -> popdata" '#include "../popdata/population.h"'
exit $failed

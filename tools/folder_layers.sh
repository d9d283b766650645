#!/bin/sh
# The include graph between the folders of src/: prints each folder with the folders
# it includes from (and how many includes), then fails when the graph without the
# explained edges below has a cycle, or when an explained edge no longer closes one.
# docs/layers.md says the layers and why each explained edge is there.
#   tools/folder_layers.sh [src folder]
set -eu
src=${1:-$(dirname "$0")/../src}
# Edges that close a cycle, "from to" per line, each explained in docs/layers.md.
explained='
'
cd "$src"
grep -rE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.h' --include='*.cpp' . |
  awk -v explained="$explained" '
    {
      split($0, path, "/"); from = path[2]
      to = $0; sub(/^[^"]*"/, "", to); sub(/\/.*/, "", to)
      folder[from] = 1; folder[to] = 1
      if (from != to) count[from, to]++
    }
    END {
      gsub(/^[ \t\n]+|[ \t\n]+$/, "", explained)
      n = split(explained, words, /[ \t\n]+/)
      for (i = 1; i < n; i += 2) allowed[words[i], words[i + 1]] = 1
      # What each folder reaches without the explained edges: those alone may close a cycle.
      for (e in count) if (!(e in allowed)) reach[e] = 1
      for (k in folder) for (i in folder) if ((i, k) in reach) for (j in folder) if ((k, j) in reach) reach[i, j] = 1
      m = 0
      for (f in folder) names[++m] = f
      for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (names[j] < names[i]) { t = names[i]; names[i] = names[j]; names[j] = t }
      bad = 0
      for (i = 1; i <= m; ++i) {
        line = names[i] " ->"
        for (j = 1; j <= m; ++j) {
          a = names[i]; b = names[j]
          if (!((a, b) in count)) continue
          line = line " " b "(" count[a, b] ")"
          if ((b, a) in reach && !((a, b) in allowed)) { print "unexplained edge on a cycle: " a " -> " b > "/dev/stderr"; bad = 1 }
        }
        print line
      }
      for (e in allowed) {
        split(e, ab, SUBSEP)
        if (!((ab[2], ab[1]) in reach) || !((ab[1], ab[2]) in count)) {
          print "explained edge closes no cycle any more: " ab[1] " -> " ab[2] > "/dev/stderr"; bad = 1
        }
      }
      exit bad
    }'

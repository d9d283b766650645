#!/bin/sh
# The include graph between the folders of src/: prints each folder with the folders
# it includes from (and how many includes), then fails when an edge lies on a cycle.
# Every include line counts, as the compiler finds its file: "x/y.h" beside the
# including file first, then below src/; <x/y.h> below src/; "../x/y.h" from the
# including file's folder. Includes of files outside src/ (the standard library) do
# not count. docs/layers.md says the layers.
#   tools/folder_layers.sh [src folder]
set -eu
src=${1:-$(dirname "$0")/../src}
cd "$src"
{
  # The files of src/ first, so that an include is resolved only to a file that exists.
  find . -type f | sed 's|^\./||'
  echo '--'
  grep -rE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' --include='*.h' --include='*.cpp' . || true
} | awk '
    # A path without "." and ".." steps; "" when it climbs out of src/.
    function normal(path,    parts, n, i, kept, k, out) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k == 0) return ""; --k; continue }
        kept[++k] = parts[i]
      }
      out = ""
      for (i = 1; i <= k; ++i) out = out (i > 1 ? "/" : "") kept[i]
      return out
    }
    BEGIN { listing = 1 }
    listing && $0 == "--" { listing = 0; next }
    listing { exists[$0] = 1; next }
    {
      colon = index($0, ":"); file = substr($0, 3, colon - 3); line = substr($0, colon + 1)
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", line)
      quoted = substr(line, 1, 1) == "\""
      named = substr(line, 2); sub(quoted ? "\".*" : ">.*", "", named)
      dir = file; if (!sub(/\/[^\/]*$/, "", dir)) dir = ""
      target = ""
      if (quoted) { beside = normal(dir "/" named); if (beside in exists) target = beside }
      if (target == "") { below = normal(named); if (below in exists) target = below }
      if (target == "" || index(target, "/") == 0 || index(file, "/") == 0) next
      from = file; sub(/\/.*/, "", from)
      to = target; sub(/\/.*/, "", to)
      folder[from] = 1; folder[to] = 1
      if (from != to) count[from, to]++
    }
    END {
      for (e in count) reach[e] = 1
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
          if ((b, a) in reach) { print "edge on a cycle: " a " -> " b > "/dev/stderr"; bad = 1 }
        }
        print line
      }
      exit bad
    }'

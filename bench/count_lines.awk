# Rewrites a project of one line per sequence (bench/make_project.awk, haplotypic data)
# with one line per distinct sequence of each sample, holding its count and named after
# its first line.
#
#   awk -f count_lines.awk lines.zep > counts.zep
/^      s[0-9]+_h[0-9]+ 1 / {
  if (!($3 in count)) {
    order[++n] = $3
    name[$3] = $1
  }
  count[$3]++
  next
}
/^    }/ && n > 0 {
  for (i = 1; i <= n; i++) print "      " name[order[i]] " " count[order[i]] " " order[i]
  delete count
  delete order
  delete name
  n = 0
}
{ print }

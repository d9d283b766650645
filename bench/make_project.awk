# Writes a DNA project file of random sequences, every one a variant of one random
# ancestor, for the benchmarks and the output comparison.
#
#   awk -v samples=2 -v per_sample=50 -v sites=10000 -v mutations=40 -f make_project.awk
#
# Variables (all optional but samples, per_sample, sites and mutations):
#   seed        the awk random seed (20240521)
#   distinct    0: every sequence its own variant with `mutations` changes; n > 0: per
#               sample n variants with `mutations` changes each, the first n sequences
#               being these and every further one a copy of one of them
#   missing     sites of each sequence turned into '?' (0), at random positions
#   gaps        sites of each sequence turned into '-' (0), at random positions
#   genotypic   1: per_sample individuals of two sequences each (0)
#   phase       GameticPhase of genotypic data (0)
BEGIN {
  if (seed == "") seed = 20240521
  srand(seed)
  split("A C G T", base, " ")
  ancestor = ""
  for (i = 0; i < sites; i++) ancestor = ancestor base[int(rand() * 4) + 1]
  print "[Profile]"
  print "  Title=\"pipeline benchmark\""
  print "  NbSamples=" samples
  print "  DataType=DNA"
  print "  GenotypicData=" (genotypic ? 1 : 0)
  if (genotypic) print "  GameticPhase=" (phase ? 1 : 0)
  print "  LocusSeparator=NONE"
  print "  MissingData=\x27?\x27"
  print ""
  print "[Data]"
  print "  [[Samples]]"
  copies = genotypic ? 2 : 1
  for (s = 1; s <= samples; s++) {
    for (d = 1; d <= distinct; d++) variant[d] = mutated()
    print "    SampleName=\"pop" s "\""
    print "    SampleSize=" per_sample
    print "    SampleData={"
    n = 0
    for (h = 1; h <= per_sample; h++) {
      for (c = 1; c <= copies; c++) {
        ++n
        if (distinct == 0) seq = mutated()
        else if (n <= distinct) seq = variant[n]
        else seq = variant[int(rand() * distinct) + 1]
        if (missing > 0 || gaps > 0) seq = damaged(seq)
        if (c == 1) print "      s" s "_h" h " 1 " seq
        else print "             " seq
      }
    }
    print "    }"
  }
}

function mutated(   seq, m, p) {
  seq = ancestor
  for (m = 0; m < mutations; m++) {
    p = int(rand() * sites) + 1
    seq = substr(seq, 1, p - 1) base[int(rand() * 4) + 1] substr(seq, p + 1)
  }
  return seq
}

function damaged(seq,   m, p) {
  for (m = 0; m < missing + gaps; m++) {
    p = int(rand() * sites) + 1
    seq = substr(seq, 1, p - 1) (m < missing ? "?" : "-") substr(seq, p + 1)
  }
  return seq
}

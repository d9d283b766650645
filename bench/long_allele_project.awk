# Writes a STANDARD genotypic project of 2 samples of 10 individuals at 5 loci whose
# first individual carries, at the first locus, an allele named by `length_of_name`
# characters, for the benchmarks of long allele names.
#
#   awk -v length_of_name=1500000 -v phase=0 -f long_allele_project.awk
#
# phase: GameticPhase of the genotypes (0, unknown); with 1 the samples form no
# structure, otherwise one group of both.
function allele(locus) { seed = (seed * 1103515245 + 12345) % 2147483648; return substr("ABC", seed % 3 + 1, 1) locus }
BEGIN {
  seed = 7
  name = "Z"; while (length(name) < length_of_name) name = name name; name = substr(name, 1, length_of_name)
  print "[Profile]\n  Title=\"one long allele\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=" (phase ? 1 : 0)
  print "  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n  MissingData=\x27?\x27\n[Data]\n  [[Samples]]"
  for (s = 1; s <= 2; s++) {
    print "    SampleName=\"p" s "\"\n    SampleSize=10\n    SampleData={"
    for (i = 1; i <= 10; i++)
      for (g = 1; g <= 2; g++) {
        line = (g == 1) ? "      i" s "_" i " 1" : "           "
        for (l = 0; l < 5; l++) line = line " " ((s == 1 && i == 1 && g == 1 && l == 0) ? name : allele(l))
        print line
      }
    print "    }"
  }
  if (!phase) print "  [[Structure]]\n    StructureName=\"both\"\n    NbGroups=1\n    Group={\n      \"p1\"\n      \"p2\"\n    }"
}

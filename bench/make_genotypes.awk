# Writes a project of microsatellite genotypes of unknown phase: `samples` samples of
# `individuals` individuals (default 10) typed at `loci` loci (default 10), each allele
# drawn from `alleles` sizes per locus (default 20), `missing` of them (default 0.01)
# missing, all samples in one group. The same variables give the same project (seed 91).
#
#   awk -v samples=100 -f bench/make_genotypes.awk > p.zep
BEGIN {
  srand(91)
  if (individuals == "") individuals = 10
  if (loci == "") loci = 10
  if (missing == "") missing = 0.01
  if (alleles == "") alleles = 20
  printf "[Profile]\n  Title=\"%d samples of microsatellite genotypes\"\n  NbSamples=%d\n", samples, samples
  printf "  DataType=MICROSAT\n  GenotypicData=1\n  GameticPhase=0\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n\n"
  printf "[Data]\n  [[Samples]]\n"
  for (s = 1; s <= samples; s++) {
    printf "    SampleName=\"s%d\"\n    SampleSize=%d\n    SampleData={\n", s, individuals
    for (i = 1; i <= individuals; i++) {
      for (copy = 1; copy <= 2; copy++) {
        line = copy == 1 ? sprintf("s%d_%d\t1\t", s, i) : "\t\t"
        for (l = 1; l <= loci; l++) {
          allele = rand() < missing ? "?" : 100 + 2 * int(rand() * alleles)
          line = line allele (l < loci ? " " : "")
        }
        print line
      }
    }
    print "}"
  }
  printf "[[Structure]]\n  StructureName=\"one group\"\n  NbGroups=1\n  Group={\n"
  for (s = 1; s <= samples; s++) printf "    \"s%d\"\n", s
  print "  }"
}

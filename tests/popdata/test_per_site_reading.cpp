#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

// Each per-site analysis of genotypes of unknown phase reads the data by its own rule,
// whatever other analysis runs in the same call.

namespace {

struct Call {
  std::string result;
  std::string err;
};

Call run(const std::string& project, const std::string& settings) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return {zeltest::read_file(dir.path() / "p.res" / "p.htm"), r.err};
}

std::string project(const char* data_type, const std::string& data) {
  return std::string("[Profile]\n  Title=\"per site\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
                     "  DataType=") +
         data_type + "\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
                     "    SampleName=\"p1\"\n    SampleSize=6\n    SampleData={\n" +
         data + "    }\n";
}

}  // namespace

// Site 3 misses 1 of 12 gene copies, more than AllowedLevelOfMissingData (0.05) lets the
// diversity indices use; the linkage test leaves out the individual that misses it and
// tests the 5 others at sites 1 and 3: i1 A/T G/A, i2 A/A G/G, i3 T/T A/A, i5 A/T G/G,
// i6 T/A A/G. An independent EM (50 random starts, 5000 steps each) gives the haplotype
// frequencies AG 0.5, TG 0.1, TA 0.4, lnL -7.35404, and the allele frequencies (A 0.5,
// G 0.6) lnL -10.19585 at linkage equilibrium: chi-square 5.68362, whose P with 1 d.f. is
// erfc(sqrt(5.68362 / 2)) = 0.01712. The standard indices (bit 1) and the
// molecular diversity (bit 2) in the same call leave the test as it is; RFLP data of
// the same pattern give the same.
TEST(PerSiteReading, TheLinkageTestIsNotChangedByTheDiversityIndices) {
  const std::string dna = project("DNA",
                                  "      i1 1 ACG\n           TCA\n      i2 1 ACG\n           ACG\n"
                                  "      i3 1 TCA\n           TCA\n      i4 1 AC?\n           TCA\n"
                                  "      i5 1 ACG\n           TCG\n      i6 1 TCA\n           ACG\n");
  const std::string rflp = project("RFLP",
                                   "      i1 1 011\n           110\n      i2 1 011\n           011\n"
                                   "      i3 1 110\n           110\n      i4 1 01?\n           110\n"
                                   "      i5 1 011\n           111\n      i6 1 110\n           011\n");
  for (const std::string& p : {dna, rflp}) {
    for (const char* task : {"16", "17", "19"}) {
      const Call c = run(p, std::string("XMLOutput=0\nMarkovChainStepsLD=4\nMakeExactTestLD=1\nTaskNumber=") + task + "\n");
      EXPECT_NE(c.result.find("Pair(0, 2)\n          LnLHood LD :   -7.35404          LnLHood LE :  -10.19585\n"),
                std::string::npos)
          << "TaskNumber=" << task << (p == rflp ? " RFLP" : " DNA");
      EXPECT_NE(c.result.find("Chi-square test value= 5.68362 (P =  0.01712,  1 d.f.)"), std::string::npos);
    }
  }
}

// `N` is no allele in any per-site analysis, as in the diversity indices: an individual
// with `N` at a site is left out there. Hardy-Weinberg of p1: site 1 is G/G three times
// and N/G once, monomorphic once N is left out; site 2 holds A/C, A/A, C/C and A/N: 3
// genotypes, Obs.Het 1/3, Exp.Het 6/5 x (1 - 1/4 - 1/4) = 0.6. The exact test of
// differentiation: p1 holds 4 G/G, 4 N/G and 2 A/G, p2 4 G/G and 2 A/G; without N both
// samples hold G/G and A/G as 2 to 1, the most probable table of its margins, so P is 1
// (with N/G as a genotype of its own, found in p1 alone, it is below 1).
// The linkage test leaves i4 out with N at site 3 as with `?` (the test above).
TEST(PerSiteReading, AnAmbiguityCodeIsNoAllele) {
  const std::string hw = project("DNA",
                                 "      i1 1 GA\n           GC\n      i2 1 GA\n           GA\n"
                                 "      i3 1 GC\n           GC\n      i4 1 NA\n           GN\n");
  const Call h = run(hw, "XMLOutput=0\nTaskNumber=32\nMakeHWExactTest=1\nMarkovChainStepsHW=100\n"
                         "MarkovChainDememorisationStepsHW=100\n");
  EXPECT_NE(h.result.find("\n    1   This locus is monomorphic: no test done.\n"
                          "    2       3       0.33333      0.60000"),
            std::string::npos);

  std::string exact = project("DNA", "      i1 4 G\n           G\n      i2 4 N\n           G\n      i3 2 A\n           G\n");
  exact.replace(exact.find("NbSamples=1"), 11, "NbSamples=2");
  exact.replace(exact.find("SampleSize=6"), 12, "SampleSize=10");
  exact += "    SampleName=\"p2\"\n    SampleSize=6\n    SampleData={\n      j1 4 G\n           G\n"
           "      j2 2 A\n           G\n    }\n"
           "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"p1\"\n      \"p2\"\n    }\n";
  const Call e = run(exact, "XMLOutput=0\nTaskNumber=8192\nNumPermutPopDiff=1000\nNumDememoPopDiff=100\n");
  EXPECT_NE(e.result.find("Non-differentiation: Exact P value = 1.00000 +- 0.00000"), std::string::npos);

  const Call ld = run(project("DNA",
                              "      i1 1 ACG\n           TCA\n      i2 1 ACG\n           ACG\n"
                              "      i3 1 TCA\n           TCA\n      i4 1 ACN\n           TCA\n"
                              "      i5 1 ACG\n           TCG\n      i6 1 TCA\n           ACG\n"),
                      "XMLOutput=0\nMarkovChainStepsLD=4\nMakeExactTestLD=1\nTaskNumber=16\n");
  EXPECT_NE(ld.result.find("Pair(0, 2)\n          LnLHood LD :   -7.35404          LnLHood LE :  -10.19585\n"),
            std::string::npos);
  EXPECT_NE(ld.result.find("Individuals not typed at both loci, left out: 1"), std::string::npos);
}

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

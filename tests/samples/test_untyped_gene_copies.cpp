#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

// Genotypes of known phase: a gene copy that holds only missing data is no haplotype, as
// a haplotype of missing data only is none in haplotypic data.

namespace {

// i3's second copy is untyped at every site.
const char* const kProject =
    "[Profile]\n  Title=\"untyped copy\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=1\n  GameticPhase=1\n"
    "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
    "    SampleName=\"p1\"\n    SampleSize=3\n    SampleData={\n"
    "      i1 1 ACGT\n           ACGA\n      i2 1 ACGT\n           ACGT\n      i3 1 ACGA\n           ????\n    }\n"
    "    SampleName=\"p2\"\n    SampleSize=2\n    SampleData={\n"
    "      j1 1 ACGT\n           ACGT\n      j2 1 ACGA\n           ACGA\n    }\n"
    "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"p1\"\n      \"p2\"\n    }\n";

struct Call {
  std::string line;
  std::string err;
  std::string result;
};

Call run(const std::string& settings, const std::string& ssdefs) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", kProject);
  zeltest::write_text(dir.path() / "zel_run.zes", settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", ssdefs);
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return {zeltest::read_file(dir.path() / "out.txt"), r.err, zeltest::read_file(dir.path() / "p.res" / "p.htm")};
}

const char* const kWarning =
    "zelsumstat: \"p.zep\": WARNING: sample \"p1\": a gene copy of individual \"i3\" holds only missing data and is left out "
    "(1 gene copy); the sample has 5 gene copies\n";

}  // namespace

// p1 keeps 5 gene copies, ACGT 3 times and ACGA twice: K 2, H = 5/4 (1 - 9/25 - 4/25) =
// 0.6, one substitution site, pi = 6 differing pairs of 10 = 0.6; its sites lack no
// gene copy. At the haplotype level i1 is heterozygous, i2 homozygous, i3 neither.
// AMOVA of the 9 gene copies (one site, 5 T and 4 A): SSD total 20/9, within p1 6/5,
// within p2 4/4; n0 = 9 - 41/9; Va = (20/9 - 2.2 - 2.2/7) / n0, Vb = 2.2/7: FST =
// Va / (Va + Vb) = -0.264368.
TEST(UntypedGeneCopies, AreNoHaplotypesOfKnownPhase) {
  const Call c = run("XMLOutput=0\nTaskNumber=515\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n",
                     "POP_LEVEL\nALL_K ALL_H ALL_S ALL_PI GLOBAL_FSTAT\n");
  EXPECT_EQ(c.line, "K_1\tK_2\tH_1\tH_2\tS_1\tS_2\tPi_1\tPi_2\tFST\t\n2\t2\t0.6\t0.666667\t1\t1\t0.6\t0.666667\t-0.264368\t\n");
  EXPECT_EQ(c.err, kWarning);
  EXPECT_NE(c.result.find("No. of Heterozygotes     : 1\nNo. of Homozygotes       : 1\n"), std::string::npos);
}

// At the individual level the gene copies of a sample are taken two by two: i3 has one
// left, so no design runs.
TEST(UntypedGeneCopies, LeaveNoIndividualLevel) {
  const Call c = run("XMLOutput=0\nTaskNumber=512\nHaplAMOVA=1\nIncludeIndividualLevel=1\nNumPermutationsAMOVA=0\n",
                     "POP_LEVEL\nGLOBAL_FSTAT\n");
  EXPECT_EQ(c.line, "FIS\tFST\tFIT\t\nN.A.\tN.A.\tN.A.\t\n");
  EXPECT_NE(c.err.find(kWarning), std::string::npos) << c.err;
  EXPECT_NE(c.err.find("sample \"p1\" holds individuals with one gene copy of only missing data, which cannot be "
                       "taken as individuals"),
            std::string::npos)
      << c.err;
}

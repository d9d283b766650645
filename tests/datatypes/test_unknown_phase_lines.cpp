#include <gtest/gtest.h>

#include <string>

#include "support/run_binary.h"

// Genotypes of unknown gametic phase: which line an allele is written on says nothing,
// so no value may change when the alleles of a heterozygous site change lines.

namespace {

// Two DNA samples of two individuals; i1 is heterozygous at sites 1 and 4, written as
// ACGT/TCGA or (`swapped`) as TCGT/ACGA: the same genotype.
std::string dna_project(bool swapped) {
  const std::string i1 = swapped ? "      i1 1 TCGT\n           ACGA\n" : "      i1 1 ACGT\n           TCGA\n";
  return "[Profile]\n  Title=\"unknown phase\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=0\n"
         "  DataType=DNA\n  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
         "    SampleName=\"p1\"\n    SampleSize=2\n    SampleData={\n" +
         i1 +
         "      i2 1 ACGT\n           ACCT\n    }\n"
         "    SampleName=\"p2\"\n    SampleSize=2\n    SampleData={\n"
         "      j1 1 ACGA\n           ACGA\n      j2 1 TCGA\n           TCGA\n    }\n"
         "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"p1\"\n      \"p2\"\n    }\n";
}

struct Call {
  std::string line;
  std::string err;
  std::string result;
};

Call run(const std::string& project, const std::string& settings, const std::string& ssdefs) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", project);
  zeltest::write_text(dir.path() / "zel_run.zes", settings);
  zeltest::write_text(dir.path() / "ssdefs.txt", ssdefs);
  zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_THETA_\n");
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return {zeltest::read_file(dir.path() / "out.txt"), r.err,
          zeltest::read_file(dir.path() / "p.res" / "p.htm") + zeltest::read_file(dir.path() / "theta.sum")};
}

const char* const structure_settings =
    "XMLOutput=0\nTaskNumber=1539\nHaplAMOVA=1\nPrintFstVals=1\nComputePairwiseFST=1\nNumPermutations=0\n";
const char* const structure_ssdefs = "POP_LEVEL\nALL_PI MEAN_PI GLOBAL_FSTAT PAIRWISE_FST\n";

}  // namespace

// Sums over sites read the genotypes alone. Copies of p1: ACGT, TCGA, ACGT, ACCT, 9
// differences over its 6 pairs (3 at sites 1, 3 and 4): pi 1.5; p2: ACGA x2, TCGA x2,
// 4 over 6: 0.666667; mean 1.08333. AMOVA of the 8 copies: all 37 differences over 8 give
// SSD 4.625, within samples 9/4 + 4/4 = 3.25, among 1.375; n0 = 4, Va = (1.375 - 3.25/6)/4,
// Vb = 3.25/6, FST = Va / (Va + Vb) = 5/18 = 0.277778. The proportion of difference
// (3) is the same sum over 4 sites, scaled back to differences.
TEST(UnknownPhaseLines, SumsOverSitesAreThoseOfTheGenotypes) {
  for (const char* method : {"0", "3"}) {
    const std::string settings = std::string(structure_settings) + "DistanceMethod=" + method +
                                 "\nDistanceMethodAMOVA=" + method + "\n";
    for (bool swapped : {false, true}) {
      const Call c = run(dna_project(swapped), settings, structure_ssdefs);
      EXPECT_EQ(c.line, "Pi_1\tPi_2\tmean_Pi\tFST\tFST_2_1\t\n1.5\t0.666667\t1.08333\t0.277778\t0.277778\t\n")
          << "method " << method << (swapped ? ", swapped" : "");
    }
  }
}

// A corrected distance of two lines depends on how the alleles are spread over them
// (Jukes and Cantor of ACGT against ACGA and TCGT against TCGA differs from that of ACGT
// against TCGA and TCGT against ACGA): pi, the AMOVA and the pairwise FSTs that rest on
// it are N.A. in both line orders, and standard error says why.
TEST(UnknownPhaseLines, CorrectedDistancesAreNotComputed) {
  const std::string settings = std::string(structure_settings) + "DistanceMethod=1\nDistanceMethodAMOVA=2\n";
  for (bool swapped : {false, true}) {
    const Call c = run(dna_project(swapped), settings, structure_ssdefs);
    EXPECT_EQ(c.line, "Pi_1\tPi_2\tmean_Pi\tFST\tFST_2_1\t\nN.A.\tN.A.\tN.A.\tN.A.\tN.A.\t\n");
    for (const char* said : {"WARNING: genotypes of unknown gametic phase: the Jukes and Cantor distance is not computed",
                             "WARNING: genotypes of unknown gametic phase: the Kimura 2P distance is not computed",
                             "WARNING: molecular diversity of sample \"p1\": pi, the nucleotide diversity and theta(pi) "
                             "are not computed (N.A.)"})
      EXPECT_NE(c.err.find(said), std::string::npos) << said << "\n" << c.err;
    EXPECT_NE(c.result.find("Nucleotide diversity (average over loci)     :         N.A.\n"), std::string::npos);
  }
}

// theta(Hom) and the number of haplotypes count haplotypes, which the lines of such
// genotypes are not: N.A. in the section and in theta.sum, for every data type (the
// microsatellite lines make 2 haplotypes twice, or 4 different ones, as the alleles of
// i1 are written). Theta(S) and
// theta(pi) of DNA are sums over sites: 3 sites among 4 copies, 3 / (1 + 1/2 + 1/3),
// and pi 1.5.
TEST(UnknownPhaseLines, HaplotypeCountsAreNotComputed) {
  const std::string microsat =
      "[Profile]\n  Title=\"unknown phase\"\n  NbSamples=1\n  GenotypicData=1\n  GameticPhase=0\n"
      "  DataType=MICROSAT\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      "    SampleName=\"p1\"\n    SampleSize=2\n    SampleData={\n"
      "      i1 1 10 20\n           11 21\n      i2 1 11 21\n           10 20\n    }\n";
  const std::string swapped_microsat = [&] {
    std::string s = microsat;
    s.replace(s.find("10 20\n           11 21"), 20, "10 21\n           11 20");
    return s;
  }();
  const char* const settings = "XMLOutput=0\nTaskNumber=3\nComputeTheta=15\n";
  for (const std::string& project : {dna_project(false), dna_project(true), microsat, swapped_microsat}) {
    const bool dna = project.find("DNA") != std::string::npos;
    const Call c = run(project, settings, "POP_LEVEL\nALL_K\n");
    for (const std::string& piece :
         {std::string(dna ? "No. of haplotypes                            : N.A.\n"
                          : "No. of haplotypes                   : N.A.\n"),
          std::string(dna ? "\nUnable to compute Theta(Hom) for genotypes of unknown gametic phase\n"
                          : "\nUnable to compute theta(Hom) for genotypes of unknown gametic phase\n"),
          std::string("\"p1\"\tN.A.\t(Hom)\t"),
          std::string(dna ? "N.A.\t(k)\t1.63636\t(S)\t1.5\t(Pi)\t\n" : "\"p1\"\tN.A.\t(Hom)\t\n")})
      EXPECT_NE(c.result.find(piece), std::string::npos) << piece;
    EXPECT_EQ(c.result.find("when all gene copies are different"), std::string::npos);
    EXPECT_NE(c.err.find("WARNING: genotypes of unknown gametic phase: theta(Hom) and the number of haplotypes"),
              std::string::npos)
        << c.err;
  }
}

// The mismatch distribution and its fits compare haplotypes: asked of genotypes of
// unknown phase, the sample's section and standard error say they are not computed.
TEST(UnknownPhaseLines, MismatchAskedIsSaidNotComputed) {
  const Call c = run(dna_project(false), "XMLOutput=0\nTaskNumber=4\nMismatchDemogExp=1\nMismatchSpatialExp=1\n",
                     "POP_LEVEL\n");
  EXPECT_NE(c.result.find("Mismatch distribution cannot be computed \nin case of genotypic data with unknown gametic "
                          "phase\n"),
            std::string::npos);
  EXPECT_EQ(c.err,
            "zelsumstat: \"p.zep\": WARNING: genotypes of unknown gametic phase: the mismatch distribution and its expansion "
            "fits (TaskNumber bit 4) are not computed: they compare haplotypes, and the two lines of a genotype of "
            "unknown phase are not its haplotypes\n");
}

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

void copy_project(const char* name, const zeltest::TempDir& dir) {
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / name, dir.path() / "p.zep");
}

// P-values of the Hardy-Weinberg table of the sample whose section starts at `from`.
std::vector<double> hw_p_values(const std::string& result, std::size_t from) {
  const std::string head = "Locus  #Genot       Obs.Het.     Exp.Het.   P-value     s.d.  Steps done\n";
  std::size_t at = result.find(head, from);
  std::vector<double> p;
  if (at == std::string::npos) return p;
  std::istringstream rows(result.substr(at + head.size()));
  std::string line;
  std::getline(rows, line);  // the rule
  while (std::getline(rows, line) && line.rfind("---", 0) != 0) {
    std::istringstream cells(line);
    double locus, genotyped, observed, expected, value;
    cells >> locus >> genotyped >> observed >> expected >> value;
    p.push_back(value);
  }
  return p;
}

}  // namespace

// Two samples of microsatellite genotypes of unknown phase (tests/data/datatypes/
// microsat_genotypes.zep), standard and molecular diversity and the Hardy-Weinberg test.
// Expected values from tests/datatypes/reference/microsat_reference.py: per-locus
// means over the polymorphic loci, pairwise differences over the gene copies, and the
// exact Hardy-Weinberg P-values by complete enumeration of the tables.
TEST(MicrosatRun, GenotypesOfUnknownPhaseEndToEnd) {
  zeltest::TempDir dir;
  copy_project("microsat_genotypes.zep", dir);
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=35\nXMLOutput=0\nAllowedLevelOfMissingData=0.2\nComputeTheta=0\n"
        "MakeHWExactTest=1\nMarkovChainStepsHW=1000000\nMarkovChainDememorisationStepsHW=100000\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_GW ALL_NGW ALL_RANGE\n");
  write(dir.path() / "glbstreams.txt", "switches\n_GENE_DIVERSITY_ 1\n_MOLECULAR_DIVERSITY_ 1\n_THETA_ 1\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0);

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tH_1\tH_2\tGW_1\tGW_2\tNGW_1\tNGW_2\tR_1\tR_2\t\n"
            "3.66667\t3\t0.677991\t0.656566\t0.316239\t0.333333\t0.239819\t0.19457\t10.6667\t8\t\n");

  const std::string gen_div = zeltest::read_file(dir.path() / "gen_div.sum");
  const std::string mold_div = zeltest::read_file(dir.path() / "mold_div.sum");
  const std::string theta = zeltest::read_file(dir.path() / "theta.sum");
  // Genotypes of unknown phase: their haplotypes, and so their number and diversity,
  // are not known.
  EXPECT_NE(gen_div.find("\t\"North\"\t16\tN.A.\t3\t3\t3\tN.A.\n"), std::string::npos) << gen_div;
  EXPECT_NE(gen_div.find("\t\"South\"\t12\tN.A.\t3\t3\t3\tN.A.\n"), std::string::npos) << gen_div;
  EXPECT_NE(mold_div.find("\t\"North\"\tnone\tnone\tnone\t0.2\tnone\tnone\tnone\tnone\t3\tnone\t3\tnone\tnone\t"
                          "1.866667\t0.622222\n"),
            std::string::npos)
      << mold_div;
  EXPECT_NE(mold_div.find("\t\"South\"\tnone\tnone\tnone\t0.2\tnone\tnone\tnone\tnone\t3\tnone\t3\tnone\tnone\t"
                          "1.969697\t0.656566\n"),
            std::string::npos)
      << mold_div;
  // ComputeTheta 0: theta(Hom), the only theta of microsatellites, is not computed.
  EXPECT_NE(theta.find("\t\"South\"\tN.A.\t(Hom)\t\n"), std::string::npos) << theta;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("Average gene diversity over loci    :     0.622222 +/- "), std::string::npos);
  EXPECT_EQ(result.find("Mean number of pairwise differences"), std::string::npos);  // no haplotypes known
  // The chain's P-values against the exact ones; the chain is seeded from the clock and
  // its values spread by about 0.002 between runs at this length.
  const std::vector<double> exact[2] = {{0.27894, 0.42315, 0.85082}, {0.30736, 0.39394, 0.65368}};
  const char* names[2] = {"North", "South"};
  for (int s = 0; s < 2; ++s) {
    const std::size_t at = result.find("== Hardy-Weinberg equilibrium : (" + std::string(names[s]) + ")");
    ASSERT_NE(at, std::string::npos) << names[s];
    const std::vector<double> p = hw_p_values(result, at);
    ASSERT_EQ(p.size(), 3u) << names[s];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], exact[s][k], 0.012) << names[s] << " locus " << k + 1;
  }
}

// Seventeen samples of 10 to 20 individuals typed at 9 loci (the size of a field
// study), through the AMOVA and the pairwise comparisons with both microsatellite
// distances. Expected values from tests/datatypes/reference/microsat_reference.py (the
// analysis of molecular variance of the gene copies worked in exact fractions).
TEST(MicrosatRun, SeventeenSamplesThroughAmovaAndPairwiseFstAndRst) {
  const struct {
    int method;
    double all, p2_1, p9_3, p17_16;
  } cases[] = {
      {0, 0.0177237, 0.0149526, 0.0148319, 0.0209472},  // number of different alleles (FST)
      {1, 0.205282, 0.256465, 0.144641, 0.185269},      // sum of squared size differences (RST)
  };
  for (const auto& c : cases) {
    zeltest::TempDir dir;
    copy_project("microsat_17_samples.zep", dir);
    write(dir.path() / "zel_run.zes",
          "[Setting for Calculations]\nTaskNumber=1571\nXMLOutput=0\nAllowedLevelOfMissingData=0.05\n"
          "MakeHWExactTest=1\nMarkovChainStepsHW=2000\nMarkovChainDememorisationStepsHW=200\n"
          "HaplAMOVA=1\nComputeDistanceMatrixAMOVA=1\nNumPermutationsAMOVA=100\nComputePairwiseFST=1\n"
          "NumPermutationsFST=10\nPrintFstVals=1\nDistanceMethodAMOVA=" +
              std::to_string(c.method) + "\n");
    write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K GLOBAL_FSTAT PAIRWISE_FST\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << c.method;
    const std::map<std::string, double> v = zeltest::summary_values(dir.path() / "out.txt");
    ASSERT_EQ(v.count("FST"), 1u) << c.method;
    EXPECT_NEAR(v.at("FST"), c.all, 1e-6 * c.all) << c.method;
    EXPECT_NEAR(v.at("FST_2_1"), c.p2_1, 1e-6 * c.p2_1) << c.method;
    EXPECT_NEAR(v.at("FST_9_3"), c.p9_3, 1e-6 * c.p9_3) << c.method;
    EXPECT_NEAR(v.at("FST_17_16"), c.p17_16, 1e-6 * c.p17_16) << c.method;
    EXPECT_EQ(v.count("K_17"), 1u);
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_NE(result.find(c.method == 0 ? "Distance method: No. of different alleles (FST)"
                                        : "Distance method: Sum of squared size difference (RST)"),
              std::string::npos);
    EXPECT_NE(result.find("== Hardy-Weinberg equilibrium : (Site 17)"), std::string::npos);
  }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Runs the binary on a project of tests/data/samples with the spectra and the
// allele-frequency files switched on (the frequencies counted with the missing copies).
class SfsRun : public ::testing::Test {
 protected:
  void run(const char* project) {
    const fs::path data = fs::path(ZEL_TEST_DATA_DIR) / "samples";
    fs::copy_file(data / project, dir_.path() / "p.zep");
    fs::copy_file(data / "sfs_run.zes", dir_.path() / "zel_run.zes");
    fs::copy_file(data / "summary_ssdefs.txt", dir_.path() / "ssdefs.txt");
    const auto r = zeltest::run_zelsumstat(dir_.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0);
    const std::string log = file("Zelmoran_log.txt");
    EXPECT_NE(log.find("Successful run of"), std::string::npos) << log;
  }
  std::string file(const std::string& name) const { return zeltest::read_file(dir_.path() / "p.res" / name); }
  bool exists(const std::string& name) const { return fs::exists(dir_.path() / "p.res" / name); }

  zeltest::TempDir dir_;
};

// The sites of sfs_standard.zep, counted by hand (A has 4 copies, B 2, N = 6):
//   site  A        B    derived (A, B)  minor (A, B)
//   1     0 0 0 1  0 1  1, 1            "1": 1, 1
//   2     0 0 1 1  1 1  2, 2            "0": 2, 0
//   3     0 0 0 0  0 0  0, 0            monomorphic: 0, 0
//   4     0 2 1 0  0 0  three alleles, discarded
//   5     0 0 0 1  1 1  1, 2            "0" and "1" 3 copies each: half at (3, 0), half at (1, 2)
//   6     2 2 2 2  2 2  no "0": no derived count; minor 0, 0
//   7     0 ? 1 1  0 0  missing data, left out
// The spectrum over both samples has 5 x 3 cells, cell 3 x (A count) + (B count).
TEST_F(SfsRun, SpectraOfStandardDataCodedWithTheAncestralAlleleZero) {
  run("sfs_standard.zep");
  const std::string note = "\t(1 sites with multiple mutations were discarded)\n";
  const std::string cols_a = "d0_0\td0_1\td0_2\td0_3\td0_4";
  EXPECT_EQ(file("p_DAFpop0.obs"), "1 observation\n" + cols_a + note + "1\t2\t1\t0\t0\n");
  EXPECT_EQ(file("p_MAFpop0.obs"), "1 observation\n" + cols_a + note + "2\t1.5\t1\t0.5\t0\n");
  EXPECT_EQ(file("p_DAFpop1.obs"), "1 observation\nd1_0\td1_1\td1_2" + note + "1\t1\t2\n");
  EXPECT_EQ(file("p_MAFpop1.obs"), "1 observation\nd1_0\td1_1\td1_2" + note + "3.5\t1\t0.5\n");
  EXPECT_EQ(file("p_jointDAFpop1_0.obs"), "1 observation\n\t" + cols_a + note +
                                              "d1_0\t1\t0\t0\t0\t0\n"
                                              "d1_1\t0\t1\t0\t0\t0\n"
                                              "d1_2\t0\t1\t1\t0\t0\n");
  EXPECT_EQ(file("p_jointMAFpop1_0.obs"), "1 observation\n\t" + cols_a + note +
                                              "d1_0\t2\t0\t1\t0.5\t0\n"
                                              "d1_1\t0\t1\t0\t0\t0\n"
                                              "d1_2\t0\t0.5\t0\t0\t0\n");
  const std::string multi_head = "1 observation. No. of demes and sample sizes are on next line" + note + "2\t4\t2\n";
  EXPECT_EQ(file("p_DSFS.obs"), multi_head + "1\t0\t0\t0\t1\t1\t0\t0\t1\t0\t0\t0\t0\t0\t0\n");
  EXPECT_EQ(file("p_MSFS.obs"), multi_head + "2\t0\t0\t0\t1\t0.5\t1\t0\t0\t0.5\t0\t0\t0\t0\t0\n");
  // Sites 1, 2, 4, 5 and 7 have two alleles or more besides the missing one.
  EXPECT_EQ(file("p_numPolymSites.obs"),
            " 1 observation  (tot num. simulated sites and num. polym. sites on next line)\n7\t5\n");
  EXPECT_FALSE(exists("bootSFS"));

  const std::string rule(79, '=');
  const std::string section = "\n" + rule + "\n== Site Frequency Spectrum \n" + rule +
                              "\n\n"
                              "Computing SFS over 7 sites\n\n"
                              "Number of sites with more than 2 alleles: 1(which will be discarded from the analyses)\n"
                              "Number of fixed derived sites: 1\n\n"
                              "   Computing population specific SFS files ... \n"
                              "      p_DAFpop0.obs\tp_MAFpop0.obs\n"
                              "      p_DAFpop1.obs\tp_MAFpop1.obs\n"
                              "\n   Computing pairwise joint SFS files ... \n"
                              "      p_jointDAFpop1_0.obs\tp_jointMAFpop1_0.obs\n"
                              "\n   Computing multidimensional SFS files ... \n"
                              "      p_DSFS.obs\tp_MSFS.obs\n";
  EXPECT_NE(file("p.htm").find(section), std::string::npos) << file("p.htm");
  EXPECT_NE(file("p.js").find("\"Site Frequency Spectrum\""), std::string::npos);

  // The allele frequencies, with the missing copies counted (site 7 of A: 0, ?, 1, 1);
  // site 4 was met as 0, 2, 1 and is listed in name order.
  EXPECT_EQ(zeltest::read_file(dir_.path() / "AllAlleleFreqs.txt"),
            "Locus_1\t0\t0.75\t0.5\t\nLocus_1\t1\t0.25\t0.5\t\n"
            "Locus_2\t0\t0.5\t0\t\nLocus_2\t1\t0.5\t1\t\n"
            "Locus_3\t0\t1\t1\t\n"
            "Locus_4\t0\t0.5\t1\t\nLocus_4\t1\t0.25\t0\t\nLocus_4\t2\t0.25\t0\t\n"
            "Locus_5\t0\t0.75\t0\t\nLocus_5\t1\t0.25\t1\t\n"
            "Locus_6\t2\t1\t1\t\n"
            "Locus_7\t0\t0.25\t1\t\nLocus_7\t1\t0.5\t0\t\nLocus_7\t?\t0.25\t0\t\n");
  EXPECT_EQ(file("AllFreqLocus_4.txt"),
            "      Allele       Pop_1       Pop_2\n"
            "           0     0.50000     1.00000\n"
            "           1     0.25000     0.00000\n"
            "           2     0.25000     0.00000\n");
  EXPECT_EQ(file("PopNames.txt"), "Pop_1\tA\nPop_2\tB\n");
}

// DNA sites have no allele "0": no derived spectrum is written, the minor-allele ones are.
// summary_dna.zep, by hand (4 copies each): site 1 A/T (T: 0 and 3 copies), site 4 A/T
// (T: 3 and 0), site 8 A/T (A: 1 and 0); sites 2, 3, 5, 6 and 7 are monomorphic.
TEST_F(SfsRun, DnaDataHaveNoDerivedSpectra) {
  run("summary_dna.zep");
  EXPECT_EQ(file("p_MAFpop0.obs"), "1 observation\nd0_0\td0_1\td0_2\td0_3\td0_4\n6\t1\t0\t1\t0\n");
  EXPECT_EQ(file("p_MAFpop1.obs"), "1 observation\nd1_0\td1_1\td1_2\td1_3\td1_4\n7\t0\t0\t1\t0\n");
  EXPECT_EQ(file("p_MSFS.obs"),
            "1 observation. No. of demes and sample sizes are on next line\n2\t4\t4\n"
            "5\t0\t0\t1\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
  for (const char* name : {"p_DAFpop0.obs", "p_DAFpop1.obs", "p_jointDAFpop1_0.obs", "p_DSFS.obs"})
    EXPECT_FALSE(exists(name)) << name;
  EXPECT_TRUE(exists("p_jointMAFpop1_0.obs"));
  const std::string result = file("p.htm");
  EXPECT_NE(result.find("Number of fixed derived sites: 8\n\n"
                        "Impossible to compute derived SFS as ancestral allelic state (\"0\") not found in data.\n"
                        "Consider recoding your data\n\n"
                        "   Computing population specific SFS files ... \n"
                        "      p_MAFpop0.obs\n"),
            std::string::npos)
      << result;
  EXPECT_NE(file("Zelmoran_log.txt").find("\tConsider recoding your data as 0, 1, 2, 3\n"), std::string::npos);
  EXPECT_EQ(file("AllFreqLocus_4.txt"),  // met as T, A
            "      Allele       Pop_1       Pop_2\n"
            "           A     0.25000     1.00000\n"
            "           T     0.75000     0.00000\n");
}

// N is left out of the spectra's counts (ComputeMissDataFreq=0) and is no state of a
// polymorphic site either: sfs_dna_n.zep has N at sites 1 and 4 and substitutions at
// sites 7 (G/C) and 8 (T/A) only, so 2 polymorphic sites of 8, as S counts them.
TEST(SfsRunWithN, PolymorphicSitesLeaveNOutAsTheSpectraDo) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "samples" / "sfs_dna_n.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\nComputeJointSFS=1\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_S\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);
  EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "p_numPolymSites.obs"),
            " 1 observation  (tot num. simulated sites and num. polym. sites on next line)\n8\t2\n");
  const std::map<std::string, double> v = zeltest::summary_values(dir.path() / "out.txt");
  EXPECT_EQ(v.at("S_1"), 1);
  EXPECT_EQ(v.at("S_2"), 1);
}

}  // namespace

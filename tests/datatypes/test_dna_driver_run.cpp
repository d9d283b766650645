#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Positions of `pieces` in `text`, npos for a missing one.
std::vector<std::size_t> positions(const std::string& text, const std::vector<std::string>& pieces) {
  std::vector<std::size_t> at;
  for (const std::string& p : pieces) at.push_back(text.find(p));
  return at;
}

}  // namespace

// The program on two DNA samples with the diversity and neutrality tasks.
// pop1: counts 3, 2, 1 of 10 bp, one transition apart; pop2: counts 2, 2, 1, one
// transversion apart. Worked out by hand:
//   pop1: K 3, H = 6/5 (1 - 14/36) = 0.733333, S 2, pi = 13/15 = 0.866667,
//         theta(S) = 2 / (1 + 1/2 + 1/3 + 1/4 + 1/5) = 0.875912,
//         Tajima's D = -0.0500174, Fs = ln(S'/(1 - S')) with S' = P(K >= 3 | 6, 13/15) -> -0.426788;
//   pop2: K 3, H = 5/4 (1 - 9/25) = 0.8, S 2, pi = 10/10 = 1, theta(S) = 2 / (25/12) = 0.96,
//         Tajima's D = 0.243139, Fs with S' = P(K >= 3 | 5, 1) -> -0.475424;
//   Chakraborty for pop2: homozygosity 0.2, theta(Hom) = 3.17103, E(k) = 3.32954,
//         P(K = 3) = 0.36873, P(K >= 3) = 0.80874.
TEST(DnaDriverRun, SectionsInTaskOrderAndTheSummaryLine) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_dna_samples.zep", dir.path() / "p.zep");
  // 1 + 2 + 64 + 128 + 256 + 16384; theta(S) and theta(pi).
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=16835\nXMLOutput=0\nNumSimulFuTest=10\n"
        "NumIterationsNeutralityTests=10\nAllowedLevelOfMissingData=0.05\nComputeTheta=10\n"
        "DeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_PI ALL_TAJIMAD ALL_FUFS\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);

  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "K_1\tK_2\tH_1\tH_2\tS_1\tS_2\tD_1\tD_2\tFS_1\tFS_2\tPi_1\tPi_2\t\n"
            "3\t3\t0.733333\t0.8\t2\t2\t-0.0500174\t0.243139\t-0.426788\t-0.475424\t0.866667\t1\t\n");

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* sample : {"pop1", "pop2"}) {
    const std::string s = std::string(sample) + ")\n";
    const std::vector<std::size_t> at =
        positions(result, {"== Sample : \t" + std::string(sample) + "\n", "== Standard diversity indices : (" + s,
                           "== Molecular diversity indices : (" + s, "== Tajima's test of selective neutrality : (" + s,
                           "== Ewens-Watterson tests of selective neutrality : (" + s,
                           "== Chakraborty's test of selective neutrality : (" + s,
                           "== Fu's Fs test of selective neutrality : (" + s});
    for (std::size_t i = 0; i < at.size(); ++i) {
      ASSERT_NE(at[i], std::string::npos) << sample << " section " << i;
      if (i > 0) {
        EXPECT_LT(at[i - 1], at[i]) << sample << " section " << i;
      }
    }
  }
  for (const char* line : {"     1         6         2   0.33333\n", "         Theta(S) :     0.875912\n", "         Theta(S) :     0.960000\n",
                           "Tajima's D                            : -0.05002\n",
                           "Tajima's D                            :  0.24314\n",
                           "Observed F value                       :     0.36000\n",
                           "Observed Homozygosity        :     0.20000\n"
                           "Exp. No. of alleles          :     3.32954\n"
                           "P(exactly k alleles)         :     0.36873\n"
                           "P(k or more alleles)         :     0.80874\n",
                           "Fs                           :    -0.47542\n"})
    EXPECT_NE(result.find(line), std::string::npos) << line;
  EXPECT_EQ(result.find("<i></i>"), std::string::npos);
}

// The per-locus table, haplotype list, haplotype frequencies and linkage disequilibrium
// of the same project. By hand, pop1: site 1 holds A x5 and G x1, site 10 C x4 and T x2,
// so their expected heterozygosities are 6/5 (1 - 26/36) = 0.33333 and 6/5 (1 - 20/36)
// = 0.53333; the two sites pair as A-C 3, A-T 2, G-C 1, G-T 0.
TEST(DnaDriverRun, FrequencySectionsAfterTheDiversitySections) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "two_dna_samples.zep", dir.path() / "p.zep");
  // 1 + 2 + 8 + 16.
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=27\nXMLOutput=0\nPrintHaplDistMat=1\nMakeExactTestLD=1\n"
        "MarkovChainStepsLD=100\nAllowedLevelOfMissingData=0.05\nComputeTheta=0\n"
        "DeletionWeight=1\nTransitionWeight=1\nTranversionWeight=1\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
  EXPECT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0);

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::vector<std::size_t> at = positions(
      result, {"== Standard diversity indices : (pop1)\n", "     1         6         2   0.33333\n",
               "    10         6         2   0.53333\n", "== Molecular diversity indices : (pop1)\n",
               "      h3 : GCGTACGTAC\n", "== Haplotypes frequency estimation : (pop1)\n", "    1  0.500000 ",
               "    2  0.333333 ", "    3  0.166667 ", "== Pairwise linkage disequilibrium : (pop1)\n",
               "              A|   3|   2|   5\n              G|   1|   0|   1\n", "== Sample : \tpop2\n",
               "    1  0.400000 ", "    3  0.200000 "});
  for (std::size_t i = 0; i < at.size(); ++i) {
    ASSERT_NE(at[i], std::string::npos) << "piece " << i;
    if (i > 0) {
      EXPECT_LT(at[i - 1], at[i]) << "piece " << i;
    }
  }
  // Methods cited without a publication of the table get no reference line.
  EXPECT_EQ(result.find("<i></i>"), std::string::npos);
}

// A sample of identical sequences has a mismatch variance of 0: neither expansion is
// fitted, and the summary table shows its cells as not computed rather than as fitted
// zeros, left out of the mean and s.d. of each row (those of the varying sample alone:
// its value and 0); the varying sample keeps its values, each with five decimals (the
// first row of each block, tau, too).
TEST(DnaDriverRun, MismatchOfASampleWithoutVariationIsNotFitted) {
  zeltest::TempDir dir;
  write(dir.path() / "p.zep",
        "[Profile]\n  Title=\"mismatch\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
        "    SampleName=\"varied\"\n    SampleSize=6\n    SampleData={\n"
        "      h1 3 ACGTACGTAC\n      h2 2 ACGTACGTAT\n      h3 1 GCGTACGTAC\n    }\n"
        "    SampleName=\"same\"\n    SampleSize=5\n    SampleData={\n      h1 5 ACGTACGTAC\n    }\n");
  write(dir.path() / "zel_run.zes",
        "[Setting for Calculations]\nTaskNumber=4\nXMLOutput=0\nMismatchDemogExp=1\nMismatchSpatialExp=1\n"
        "MismatchSpatialExpNumParams=3\nNumBootExpDem=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  EXPECT_NE(result.find("The variance of the mismatch distribution is to small,"), std::string::npos);

  const auto pad = [](const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; };
  const std::string na = pad("N.A.", 12);
  struct Block {
    const char* title;
    std::vector<const char*> rows;
  };
  for (const Block& b : {Block{"\nDemographic expansion\n", {"Tau", "Theta0", "Theta1", "SSD", "Raggedness index"}},
                         Block{"\nSpatial expansion\n", {"Tau", "Theta", "M", "SSD", "Raggedness index"}}}) {
    const std::size_t block = result.find(b.title, result.find("Mismatch analysis"));
    ASSERT_NE(block, std::string::npos) << b.title;
    for (const char* label : b.rows) {
      SCOPED_TRACE(std::string(b.title) + label);
      const std::size_t at = result.find("\n" + pad(label, 25), block);
      ASSERT_NE(at, std::string::npos);
      const std::string row = result.substr(at + 26, result.find('\n', at + 1) - at - 26);
      ASSERT_EQ(row.size(), 48u) << row;
      EXPECT_NE(row.substr(0, 12), na) << row;  // the varying sample was fitted
      EXPECT_TRUE(std::regex_match(row.substr(0, 12), std::regex(" *[0-9]+\\.[0-9]{5}"))) << row;
      EXPECT_EQ(row.substr(12, 12), na) << row;
      EXPECT_EQ(row.substr(24, 12), row.substr(0, 12)) << row;
      EXPECT_EQ(row.substr(36), pad("0.00000", 12)) << row;
    }
  }
}

// Sequences of a simulated chromosome, each on one line longer than the longest line
// once read (1001099 characters): two of 1,200,000 bases that differ at one site.
// By hand: K 2, S 1, H = 2 (1 - 2 / 4) = 1, pi = 1 difference / 1 pair = 1.
TEST(DnaDriverRun, SequencesOnLongLinesAreReadWhole) {
  zeltest::TempDir dir;
  std::string first;
  for (int i = 0; i < 300000; ++i) first += "ACGT";
  std::string second = first;
  second[654321] = 'T';  // a C in the first
  write(dir.path() / "p.zep",
        "[Profile]\n  Title=\"two long sequences\"\n  NbSamples=1\n  DataType=DNA\n  GenotypicData=0\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"chr\"\n"
        "    SampleSize=2\n    SampleData={\n      h1 1 " +
            first + "\n      h2 1 " + second + "\n    }\n");
  write(dir.path() / "zel_run.zes", "TaskNumber=3\nXMLOutput=0\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K ALL_H ALL_S ALL_PI\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "K_1\tH_1\tS_1\tPi_1\t\n2\t1\t1\t1\t\n");
}

// What a sample cannot give is written as not computed, in the result file and in
// theta.sum. By hand: "all different" (3 sequences, 1, 2 and 3 sites apart) has
// theta(S) = 3 / (1 + 1/2) = 2 and, by Jukes and Cantor over 10 sites,
// theta(pi) = (d(0.1) + d(0.2) + d(0.3)) / 3 x 10 = 2.41020 with d(p) = -3/4 ln(1 - 4p/3),
// and no theta(Hom) nor theta(k); "twins" holds two identical sequences (distance 0)
// and has 2 pairs of copies at 0 differences and 4 at 1; "hidden" differs only by
// missing data (a site of 9 kept out at 5 % missing data): no difference, so theta(pi)
// is 0 and Fs unbounded.
TEST(DnaDriverRun, ValuesNotComputedAreSaidSo) {
  zeltest::TempDir dir;
  write(dir.path() / "p.zep",
        "[Profile]\n  Title=\"three samples\"\n  NbSamples=3\n  DataType=DNA\n  GenotypicData=0\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
        "    SampleName=\"all different\"\n    SampleSize=3\n    SampleData={\n"
        "      a1 1 ACGTACGTAC\n      a2 1 ACGTACTTAC\n      a3 1 ACCTACGTAA\n    }\n"
        "    SampleName=\"twins\"\n    SampleSize=4\n    SampleData={\n"
        "      t1 1 TCGTACGTAC\n      t2 1 TCGTACGTAC\n      t3 2 ACGTACGTAC\n    }\n"
        "    SampleName=\"hidden\"\n    SampleSize=4\n    SampleData={\n"
        "      h1 2 ACGTACGTAC\n      h2 2 ACGTACGTA?\n    }\n");
  // 1 + 2 + 4 + 16384; every theta; Jukes and Cantor.
  write(dir.path() / "zel_run.zes",
        "TaskNumber=16391\nXMLOutput=0\nComputeTheta=15\nDistanceMethod=1\nPrintHaplDistMat=1\nNumSimulFuTest=10\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\n");
  write(dir.path() / "glbstreams.txt", "switches\n_THETA_\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;

  const std::string theta = zeltest::read_file(dir.path() / "theta.sum");
  for (const char* row : {"\n\"p.res/p.zep\"\t\"all different\"\tN.A.\t(Hom)\tN.A.\t(k)\t2\t(S)\t2.4102\t(Pi)\t\n",
                          "\n\"p.res/p.zep\"\t\"twins\"\t", "\t0\t(S)\t0\t(Pi)\t\n"})
    EXPECT_NE(theta.find(row), std::string::npos) << row << theta;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string rule(26, '-');
  const std::string observed = "Observed mismatch distribution:\n" + rule + "\n        #Diff     Observed\n" + rule + "\n";
  for (const std::string& piece :
       {std::string("No. of usable loci       : 10 loci with at most  5.00 % missing data\n"),
        std::string("No. of usable loci       : 9 loci with at most  5.00 % missing data\n"),
        observed + "            0            0\n            1            1\n            2            1\n"
                   "            3            1\n" + rule + "\n",
        observed + "            0            2\n            1            4\n" + rule + "\n",
        observed + "            0            6\n" + rule + "\n", std::string("\n      t2  0.0000 "),
        std::string("\nFs                           : 3.40282e+38\n")})
    EXPECT_NE(result.find(piece), std::string::npos) << piece;
  EXPECT_EQ(result.find("-0.0000"), std::string::npos);
  EXPECT_EQ(result.find("340282346638528859811704183484516925440"), std::string::npos);
}

// A pi that cannot be computed is not 0. "far" holds two sequences that differ at every
// site, beyond the Jukes and Cantor correction: its pi, nucleotide diversity and
// theta(pi) are N.A., and the mean over samples is that of "near" alone: 2 x 2 of its
// 6 pairs of copies differ at 1 site of 4, each by d = -3/4 ln(1 - 4/3 x 1/4) =
// 0.304099 per site, so pi = 4 x 4 x 0.304099 / 6 = 0.81093 (s.d. 0 for one value).
TEST(DnaDriverRun, PiThatCannotBeComputedIsLeftOutOfTheMean) {
  zeltest::TempDir dir;
  write(dir.path() / "p.zep",
        "[Profile]\n  Title=\"far apart\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
        "    SampleName=\"near\"\n    SampleSize=4\n    SampleData={\n      h1 2 ACGT\n      h2 2 ACGA\n    }\n"
        "    SampleName=\"far\"\n    SampleSize=2\n    SampleData={\n      h3 1 ACGT\n      h4 1 TGCA\n    }\n");
  write(dir.path() / "zel_run.zes", "TaskNumber=2\nXMLOutput=0\nComputeTheta=8\nDistanceMethod=1\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_PI MEAN_PI SD_PI\n");
  write(dir.path() / "glbstreams.txt", "switches\n_THETA_\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "Pi_1\tPi_2\tmean_Pi\tsd_Pi\t\n0.81093\tN.A.\t0.81093\t0\t\n");
  EXPECT_NE(r.err.find("WARNING: molecular diversity of sample \"far\": pi, the nucleotide diversity and theta(pi) "
                       "are not computed (N.A.)"),
            std::string::npos)
      << r.err;
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  for (const char* piece : {"Mean number of pairwise differences          :         N.A.\n",
                            "Nucleotide diversity (average over loci)     :         N.A.\n",
                            "        Theta(Pi) :         N.A.\n", "Pi       0.811        N.A.     0.81093     0.00000\n",
                            "Theta_pi     0.81093        N.A.     0.81093     0.00000\n"})
    EXPECT_NE(result.find(piece), std::string::npos) << piece;
  EXPECT_NE(zeltest::read_file(dir.path() / "theta.sum").find("\"far\"\tN.A.\t(Pi)\t\n"), std::string::npos);
}

// Tajima's D of fewer than 4 gene copies is 0/0 (pi = S / a1 and a variance of 0, whatever
// the sequences): N.A., with no simulated P-value, and left out of mean_D. "trio": S 2,
// pi = (1 + 1 + 2) / 3, theta(S) = 2 / (1 + 1/2); "duo": S 1, pi 1, theta(S) 1; "pop1"
// (3, 2, 1 copies): D = -0.0500174 from Tajima's formula, as above, the only D of the mean.
TEST(DnaDriverRun, TajimaDOfFewerThanFourCopiesIsNotComputed) {
  zeltest::TempDir dir;
  write(dir.path() / "p.zep",
        "[Profile]\n  Title=\"small samples\"\n  NbSamples=3\n  DataType=DNA\n  GenotypicData=0\n"
        "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
        "    SampleName=\"trio\"\n    SampleSize=3\n    SampleData={\n"
        "      t1 1 ACGTACGTAC\n      t2 1 ACGTACGTAT\n      t3 1 GCGTACGTAC\n    }\n"
        "    SampleName=\"duo\"\n    SampleSize=2\n    SampleData={\n      d1 1 ACGTACGTAC\n      d2 1 ACGTACGTAT\n    }\n"
        "    SampleName=\"pop1\"\n    SampleSize=6\n    SampleData={\n"
        "      h1 3 ACGTACGTAC\n      h2 2 ACGTACGTAT\n      h3 1 GCGTACGTAC\n    }\n");
  write(dir.path() / "zel_run.zes", "TaskNumber=64\nXMLOutput=0\nNumSimulFuTest=20\n");
  write(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_TAJIMAD MEAN_TAJIMAD SD_TAJIMAD\n");
  write(dir.path() / "glbstreams.txt", "switches\n_TAJIMA_\n");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
            "D_1\tD_2\tD_3\tmean_D\tsd_D\t\nN.A.\tN.A.\t-0.0500174\t-0.0500174\t0\t\n");

  const std::string rows = zeltest::read_file(dir.path() / "tajima.sum");
  for (const char* row : {"\"trio\"\t3\t2\t1.333333\t1.333333\tN.A.\t-1.000000\tN.A.\tN.A.\t0\n",
                          "\"duo\"\t2\t1\t1.000000\t1.000000\tN.A.\t-1.000000\tN.A.\tN.A.\t0\n",
                          "\"pop1\"\t6\t2\t0.875912\t0.866667\t-0.050017\t"})
    EXPECT_NE(rows.find(row), std::string::npos) << row << rows;

  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string na_d = "Tajima's D                            :     N.A.\n";
  const std::string na_p = "P(D simul &lt; D obs) is not computed (N.A.): D takes at least 4 gene copies\n";
  for (const char* sample : {"trio", "duo"}) {
    const std::size_t at = result.find("== Tajima's test of selective neutrality : (" + std::string(sample) + ")");
    ASSERT_NE(at, std::string::npos) << sample;
    const std::size_t end = result.find("== ", at + 3);
    const std::string section = result.substr(at, end - at);
    EXPECT_NE(section.find(na_d), std::string::npos) << section;
    EXPECT_NE(section.find(na_p), std::string::npos) << section;
    EXPECT_EQ(section.find("No. of simulations"), std::string::npos) << section;
  }
  EXPECT_NE(result.find("Tajima's D                            : -0.05002\n"), std::string::npos);
}

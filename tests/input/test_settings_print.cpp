/*
 * Compares the settings report and the table of significant linkage disequilibrium with literal
 * text, spacing included. One fixture prints a settings object into a string stream; the other
 * gives it a file stream, closes that and reads the file back. What gets printed depends on the
 * members a test sets and also on globals such as data_type_code, which outlive a test and so have
 * to be put back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/tri_mat.h"
#include "input/profile_settings.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "support/run_binary.h"

namespace {

const std::string section_head =
    "==============================\n"
    "Settings used for Calculations\n"
    "==============================\n"
    "\n";

// Report of an object whose members are still at their starting values. Several tests append their
// task blocks to this text, so a changed default or one extra space breaks those whole-report
// comparisons together.
const std::string general_block =
    " General settings:\n"
    " -----------------\n"
    "        Deletion Weight                = 1\n"
    "        Transition Weight Weight       = 1\n"
    "        Tranversion Weight Weight      = 1\n"
    "        Epsilon Value                  = 1e-07\n"
    "        Significant digits for output  = 5\n"
    "        Use original haplotype definition\n"
    "        Alllowed level of missing data = 0.05\n"
    "\n"
    " Active Tasks:\n"
    " -------------\n"
    "\n";

class PrintSettings : public ::testing::Test {
 protected:
  // data_type_code is a global that the next test would inherit. GoogleTest runs TearDown even
  // after a failed expectation, so the value goes back to 3 either way.
  void TearDown() override { data_type_code = 3; }
  std::string printed() const {
    std::ostringstream os;
    www.print_settings(os);
    return os.str();
  }
  settings www;
};

TEST_F(PrintSettings, NoTaskSelected) {
  EXPECT_EQ(printed(), section_head + general_block);
  // A threshold of 0 changes the digits line from 5 to "unspecified". TaskNumber stays untouched,
  // yet the joint spectrum line still appears under the task heading, because it hangs on its own
  // flag and not on a task bit.
  www.FrequencyThreshold = 0;
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  www.ComputeJointSFS = 1;
  const std::string text = printed();
  EXPECT_NE(text.find("        Significant digits for output  = unspecified\n"
                      "        Infer haplotype definition from distance matrix\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with(" Active Tasks:\n -------------\n\n"
                             "        Compute joint Site Frequency Spectrum between all pairs of populations\n"));
}

TEST_F(PrintSettings, HaplotypicDnaWithMostTasks) {
  data_type_code = 0;
  // The sum sets bits 1 to 16, which is 131070. The assignment test is selected too, but this data
  // is not genotypic with unknown phase, so its block holds just the skip message.
  www.TaskNumber = 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 512 + 1024 + 2048 + 4096 + 8192 + 16384 + 32768 + 65536;
  www.HaplAMOVA = 1;
  // Two separate bits, 5 in total, and the expected text lists two estimators: Theta(Hom) and
  // Theta(k).
  www.ComputeTheta = 1 + 4;
  // Affects the molecular diversity block, where method 2 with data type 0 reads "Kimura 2P". The
  // mismatch and distance matrix blocks still say "Pairwise difference", so they do not follow
  // this member.
  www.DistanceMethod = 2;
  www.PrintHaplDistMat = 1;
  www.ComputePopSFS = 1;
  www.PrintSlatkinsDist = 1;
  const std::string expected = section_head + general_block +
      "    Molecular Diversity:\n"
      "    --------------------\n"
      "        Molecular Distance :Kimura 2P\n"
      "        GammaA Value       = 0\n"
      "        Theta estimators   : \n"
      "            Theta(Hom)\n"
      "            Theta(k)\n"
      "\n"
      "        Print out inter-haplotypic distance matrix\n"
      "    Mismatch Distribution:\n"
      "    ----------------------\n"
      "        Molecular Distance             : Pairwise difference\n"
      "        GammaA Value                   = 0\n"
      "        Number of bootstrap replicates : 100\n"
      "\n"
      "    Haplotypic Frequency estimation:\n"
      "    --------------------------------\n"
      "        Make estimations at the:\n"
      "            Haplotypic level\n"
      "\n"
      "        Compute Site Frequency Spectrum within populations\n"
      "    Linkage disequilibrium test:\n"
      "    ----------------------------\n"
      "        No. of steps in Markov chain      = 100000\n"
      "        No. of Dememorisation Steps       = 1000\n"
      "        Required precision on Probability = 0\n"
      "        D and D' coefficients for all pairs of alleles : No\n"
      "        Print Histogram and table : No\n"
      "\n"
      "    Hardy-Weinberg equilibrium test:\n"
      "    --------------------------------\n"
      "\n"
      "    Tajima's selective neutrality test\n"
      "    -----------------------------------\n"
      "\n"
      "    Ewens-Watterson neutrality test\n"
      "    --------------------------------\n"
      "        No. of Simultated Samples = 1000\n"
      "\n"
      "    Chakraborty's amalgammation test\n"
      "    --------------------------------\n"
      "\n"
      "    Fu's Neutraliy test:\n"
      "    --------------------\n"
      "        No. of Simultated Samples = 1000\n"
      "\n"
      "    Analysis of Molecular Variance:\n"
      "    -------------------------------\n"
      "        No. of Permutations = 1000\n"
      "\n"
      "    Population pairwise Fst values:\n"
      "    -------------------------------\n"
      "        Compute Slatkin's distances\n"
      "        No. of permutations for significance = 100\n"
      "        No. of permutations for Mantel test  = 1000\n"
      "\n"
      "       Distance matrix:\n"
      "            Compute distance matrix\n"
      "            Molecular distance : Pairwise difference\n"
      "            Gamma a value      = 0\n"
      "\n"
      "    Exact test of population differentiation:\n"
      "    -----------------------------------------\n"
      "        No. of steps in Markov chain      = 100000\n"
      "        No. of Dememorisation Steps       = 10000\n"
      "        Required precision on Probability = 0\n"
      "        Print Histogram and table : Yes\n"
      "        Significance level        = 0.05\n"
      "\n"
      "\n"
      "    Assignement of individual genotypes to populations\n"
      "    --------------------------------------------------\n"
      "\n"
      "\n"
      "      Test is only possible for genotypic data with unknown gametic phase, skipping task...\n"
      "\n"
      "\n"
      "    Correlation between distance matrices.\n"
      "    --------------------------------------------------------\n"
      "\n"
      "        No. of Permutations for significance = 1000\n";
  EXPECT_EQ(printed(), expected);
}

TEST_F(PrintSettings, GenotypicDataWithUnknownPhase) {
  data_type_code = 2;
  www.GenotypicData = 1;
  www.GameticPhase = 0;
  // Called after the data description and before the task choices, so whatever it resets cannot
  // undo the TaskNumber and flags assigned below.
  www.reset();
  // With unknown phase the same bits give different blocks. Mismatch, Ewens-Watterson and Fu
  // shrink to their headings, frequency estimation gains its iteration settings, and the linkage
  // test lists permutations and initial conditions in place of Markov chain steps.
  www.TaskNumber = 4 + 8 + 16 + 32 + 128 + 16384 + 32768;
  www.ComputeAllHaplotypesEM = 1;
  www.ComputeAllSubHaplotypesEM = 1;
  // Turns the histogram line to "Yes" and also brings in the significance level line, which is
  // absent from the linkage block of the haplotypic report, where the answer is "No".
  www.PrintFlagHistogramLD = 1;
  www.TypeOfTestHW = 2;
  const std::string expected = section_head + general_block +
      "    Mismatch Distribution:\n"
      "    ----------------------\n"
      "\n"
      "    Haplotypic Frequency estimation:\n"
      "    --------------------------------\n"
      "        Make estimations at the:\n"
      "            Haplotypic level\n"
      "            Pairs of loci\n"
      "        Initial Conditions               = 50\n"
      "        Maximum No. Of Iterations        = 1000\n"
      "        Bootstrap Replicates             = 0\n"
      "        Initial Conditions for Bootstrap = 10\n"
      "        No recessive Data\n"
      "        Do not Compact Haplotypes\n"
      "\n"
      "    Linkage disequilibrium test:\n"
      "    ----------------------------\n"
      "        No. of permutations          = 1000\n"
      "        No. of Initial conditions    = 2\n"
      "        Print Histogram and table : Yes\n"
      "        Significance level        = 0.05\n"
      "\n"
      "    Hardy-Weinberg equilibrium test:\n"
      "    --------------------------------\n"
      "        No. of steps in Markov chain      = 1000000\n"
      "        No. of Dememorisation Steps       = 100000\n"
      "        Required precision on Probability = 0\n"
      "        Test association at the Locus and Haplotype levels\n"
      "\n"
      "    Ewens-Watterson neutrality test\n"
      "    --------------------------------\n"
      "\n"
      "    Fu's Neutraliy test:\n"
      "    --------------------\n"
      "\n"
      "\n"
      "    Assignement of individual genotypes to populations\n"
      "    --------------------------------------------------\n"
      "\n";
  EXPECT_EQ(printed(), expected);
}

TEST_F(PrintSettings, AmovaBlocksNeedTheirFlags) {
  // Bit 512 alone adds nothing to the report; an AMOVA flag must be set as well. Once
  // LocByLocAMOVA is on, the distance matrix section follows the permutation count, and
  // ComputeConventionalFST replaces the molecular distance lines there with the F-statistics line.
  www.TaskNumber = 512;
  EXPECT_EQ(printed(), section_head + general_block);
  www.LocByLocAMOVA = 1;
  www.ComputeConventionalFST = 1;
  EXPECT_TRUE(printed().ends_with(
      "        No. of Permutations = 1000\n\n"
      "       Distance matrix:\n"
      "            Compute F-statistics on haplotype frequencies only\n\n"));
}

TEST_F(PrintSettings, FrequencyDataPrintsNoDistanceName) {
  data_type_code = 4;
  www.TaskNumber = 2;
  // The line break is part of the method name. Type 4 has no name for the method, so the GammaA
  // text continues on the same line.
  EXPECT_NE(printed().find("        Molecular Distance :        GammaA Value       = 0\n"), std::string::npos);
}

TEST_F(PrintSettings, XmlModeWrapsTheTitle) {
  // TearDown restores data_type_code but neither of these globals, so the test saves both and puts
  // them back as soon as the text is captured, before comparing it.
  const bool saved_mode = xml_output;
  const my_string saved_time = run_time_tag;
  xml_output = true;
  run_time_tag = "01/02/03 at 04:05:06";
  const std::string text = printed();
  xml_output = saved_mode;
  run_time_tag = saved_time;
  EXPECT_EQ(text, "</data> <title time=\"01/02/03 at 04:05:06\">\n\n" + section_head +
                      "</title> <data>\n\n" + general_block);
}

TEST_F(PrintSettings, DistanceMethodNamesByDataType) {
  struct Case {
    int data_type;
    int method;
    const char* text;
  } cases[] = {
      {0, 0, "Pairwise difference\n"}, {0, 6, "Tamura and Nei\n"}, {0, 7, ""},
      {1, 1, "Proportion of difference\n"}, {1, 2, ""},
      {2, 0, "No. of different alleles (FST)\n"}, {2, 1, "Sum of squared size difference (RST)\n"},
      {3, 5, "Pairwise differences\n"}, {4, 0, ""}, {0, -1, ""},
  };
  // Each case gets a fresh stream, so the text compared belongs to one call. Methods outside the
  // names of a type print nothing at all, not even a line break: 7 and -1 for type 0, 2 for type
  // 1.
  for (const Case& c : cases) {
    data_type_code = c.data_type;
    std::ostringstream os;
    www.print_distance_method(os, c.method);
    EXPECT_EQ(os.str(), c.text) << c.data_type << " " << c.method;
  }
}

class SignificantLdTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening for both reading and writing fails on a file that does not exist yet; trunc makes
    // the stream create it.
    stream_.open(path_, std::ios::in | std::ios::out | std::ios::trunc);
    www.ResultStream = &stream_;
    p_(0, 1) = 0.2;   // loci 3 and 5
    p_(0, 2) = 0.01;  // loci 3 and 7
    p_(1, 2) = 0.5;   // loci 5 and 7
  }
  std::string printed() {
    const int loci[] = {3, 5, 7};
    // The matrix is indexed by position and this array supplies the labels, so p_(0, 2) is shown
    // under loci 3 and 7.
    EXPECT_EQ(www.print_signif_LD_table(p_, 3, loci), 1);
    // Closing flushes the buffered table to disk before the file is read. It also means the helper
    // can be used once per test.
    stream_.close();
    return zeltest::read_file(path_);
  }
  // Members are built from top to bottom and destroyed in reverse. path_ needs dir_ to exist
  // first, and www, which holds a pointer to stream_, is gone before the stream is.
  zeltest::TempDir dir_;
  std::filesystem::path path_ = dir_.path() / "result.htm";
  std::fstream stream_;
  TriMat p_{3};
  settings www;
};

TEST_F(SignificantLdTable, PlusAndMinusMarks) {
  // Mode 2 prints marks. At level 0.05, 0.01 gives "+" while 0.2 and 0.5 give "-". Only the upper
  // half was filled in, yet the table is symmetric, with "*" on the diagonal.
  www.PrintFlagHistogramLD = 2;
  EXPECT_EQ(printed(),
            "\nTable of significant linkage disequilibrium (significance level=0.05):\n\n"
            "          ------------\n"
            "Locus  # |  3|  5|  7|\n"
            "          ------------\n"
            "       3 |  *   -   + \n"
            "       5 |  -   *   - \n"
            "       7 |  +   -   * \n");
}

TEST_F(SignificantLdTable, PValuesWithFourDigits) {
  www.PrintFlagHistogramLD = 1;
  // Has more digits than the table keeps: 0.123456 is rounded to 0.1235, while 0.01 gets no
  // padding zeros. Columns in this mode are wider than those for marks.
  p_(0, 1) = 0.123456;
  const std::string text = printed();
  EXPECT_NE(text.find("Locus  # |      3|      5|      7|\n"), std::string::npos);
  EXPECT_NE(text.find("       3 |      *  0.1235    0.01 \n"), std::string::npos);
}

}  // namespace

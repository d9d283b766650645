/*
 * Runs the AMOVA of populations in a single group on small count data and compares what it leaves
 * with values worked out by hand. Each test adds samples of haplotype counts, groups them, sets
 * switches in `www` and then calls `run`, opening beforehand the output files it wants to read.
 * The numbers come back in the shared `result`, which is reset between runs of the same test, and
 * in the returned analysis object. Reading the report or the batch line closes its file, so both
 * are read after the run and opened again for another one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "amova/amova_output_fixture.h"
#include "amova/null_distribution_file.h"
#include "core/ran3.h"
#include "output/batch_file.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "support/handed_index.h"

namespace {

using zeltest::read_file;

// Populations of gene copies in one group. The hand-worked data: two populations of 4
// copies with counts (3, 1) and (1, 3) of two haplotypes at distance 1 give
// SSD_AP 0.5, SSD_WP 1.5, n 4, Va 0.0625, Vb 0.25 and FST 0.2.
class OneGroupDesign : public zeltest::AmovaOutputFixture {
 protected:
  // The base set-up comes first because it names the result file and the project. With two
  // haplotypes at distance 1, a sample with counts a and b has the within sum ab / (a + b), which
  // keeps the expected values easy to work out.
  void SetUp() override {
    AmovaOutputFixture::SetUp();
    set_haplotypes(2);
    dist(1, 0) = 1.0;
  }

  // Each sample gives 3 * 1 / 4 = 0.75, so SSD_WP is 1.5; the pooled counts (4, 4) give 4 * 4 / 8
  // = 2, which leaves 0.5 among populations. Vb is 1.5 / 6 = 0.25, Va is (0.5 - 0.25) / 4 = 0.0625
  // and FST is 0.0625 / 0.3125 = 0.2. The samples are appended, so a test that calls this again
  // must flush the populations first.
  void hand_worked() {
    add_sample({3, 1});
    add_sample({1, 3});
    set_groups({{0, 1}});
  }
};

TEST_F(OneGroupDesign, HandWorkedTableRecordAndSummaryValue) {
  hand_worked();
  www.PopSpecificFST = 1;
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  EXPECT_EQ(a->design, 3);

  // The degrees of freedom count gene copies: 2 - 1 among populations, 8 - 2 within them and 8 - 1
  // in total.
  EXPECT_EQ(result.kind, 1);
  EXPECT_EQ(result.df_a, 1);
  EXPECT_EQ(result.df_b, 6);
  EXPECT_EQ(result.df_total, 7);
  EXPECT_DOUBLE_EQ(result.ssd_pops, 0.5);
  EXPECT_DOUBLE_EQ(result.ssd_within, 1.5);
  EXPECT_DOUBLE_EQ(result.ssd_total, 2.0);
  EXPECT_EQ(result.ssd_groups, 0.0);
  EXPECT_DOUBLE_EQ(result.var_a, 0.0625);
  EXPECT_DOUBLE_EQ(result.var_b, 0.25);
  EXPECT_DOUBLE_EQ(result.var_total, 0.3125);
  EXPECT_DOUBLE_EQ(result.fst, 0.2);
  ASSERT_EQ(result.pop_fst.count(), 2);
  // The counts (3, 1) and (1, 3) mirror each other, so both populations have the same index, equal
  // to the overall FST.
  EXPECT_DOUBLE_EQ(result.pop_fst[0], 0.2);
  EXPECT_DOUBLE_EQ(result.pop_fst[1], 0.2);
  EXPECT_DOUBLE_EQ(a->n_coef[0], 4.0);

  // The same FST must also reach the summary statistics, where it is looked up by its name.
  EXPECT_TRUE(zeltest::handed(www.sum_stats().amova_over_all_loci, "FST").has_value());
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FST"), 0.2);

  const std::string text = result_text();
  const std::string dashes(70, '-');
  const std::string table = "\n--------------------------\nAMOVA design and results :\n--------------------------\n\n" +
                            std::string("           <i>Weir, B.S. and C.C. Cockerham (1984).</i>\n") +
                            "           <i>Weir, B.S. (1996).</i>\n" +
                            dashes + "\n" +
                            " Source of                  Sum of      Variance         Percentage\n"
                            " variation      d.f.        squares     components       of variation\n" +
                            dashes + "\n" +
                            " Among\n"
                            " populations      1          0.500        0.06250 Va            20.00\n\n"
                            " Within\n"
                            " populations      6          1.500        0.25000 Vb            80.00\n" +
                            dashes + "\n" + " Total            7          2.000        0.31250\n" + dashes + "\n" +
                            " Fixation Index      FST :      0.20000\n" + dashes + "\n" +
                            "\n-------------------------------\nPopulation specific FST indices\n" +
                            std::string(26, '-') + "\n  Pop#      Name      FST\n" + std::string(26, '-') +
                            "\n     1      pop1   0.20000\n     2      pop2   0.20000\n" + std::string(26, '-') +
                            "\n\n";
  // Only the end of the report is compared, so text written ahead of the table does not matter
  // here.
  EXPECT_TRUE(text.ends_with(table)) << text;
  // Without permutations the batch line ends after the observed values.
  EXPECT_EQ(batch_text(), "\"p.zep\"\t1\t6\t0\t0\t0.0625\t0.25\t0\t0\t0.2\t0\t0\t0\n");
}

// Counting individuals in N while the sums count gene copies gave FST -1.4 here.
TEST_F(OneGroupDesign, IndividualLevelKeepsCountingGeneCopies) {
  const struct {
    const char* name;
    int genotypic, conventional_fst, design, kind;
  } cases[] = {
      {"haplotypic data", 0, 0, 3, 1},
      {"gametes of unknown phase", 1, 1, 7, 7},
  };
  // Both cases use the same counts and must give the same variances, although they lead to
  // different designs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    result = AMOVA_result{};
    // Without the flush the second case would hold four populations instead of two.
    samples.flush_populations();
    samples.profile.GenotypicData = c.genotypic;
    samples.profile.GameticPhase = 0;
    www.IncludeIndividualLevel = 1;
    www.ComputeConventionalFST = c.conventional_fst;
    hand_worked();
    const auto a = run();
    EXPECT_EQ(a->design, c.design);
    // N is 4, half of the 8 gene copies, while the degrees of freedom 6 and 7 still count copies.
    EXPECT_EQ(a->N, 4.0);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.df_b, 6);
    EXPECT_EQ(result.df_total, 7);
    EXPECT_DOUBLE_EQ(result.var_a, 0.0625);
    EXPECT_DOUBLE_EQ(result.fst, 0.2);
  }
}

// With one copy in each of two populations, 2 - 2 = 0 degrees of freedom are left within
// populations. The second case has 5 - 3 = 2 of them but includes an empty sample, and it must be
// refused as well.
TEST_F(OneGroupDesign, IllDefinedStructureWritesNothing) {
  const struct {
    const char* name;
    std::vector<std::vector<int>> samples;
  } cases[] = {
      {"one gene copy per population", {{1, 0}, {0, 1}}},
      {"a population without gene copies", {{2, 1}, {0, 0}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    samples.flush_populations();
    for (const auto& counts : c.samples) add_sample(counts);
    std::vector<int> members(c.samples.size());
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = static_cast<int>(i);
    set_groups({members});
    open_result_file();
    open_batch_file();
    result = AMOVA_result{};
    // A marker that no valid run on these data would give: finding it unchanged shows that the run
    // stored no variance.
    result.var_a = -7.0;
    run(1);
    EXPECT_EQ(result.var_a, -7.0);
    EXPECT_EQ(result.kind, 1);
    EXPECT_EQ(result_text().find("AMOVA design and results"), std::string::npos);
    // The line the run opened ends: it has no values.
    EXPECT_EQ(batch_text(), "\"p.zep\"\tnone\n");
  }
  // The log is searched once after both cases, so a match shows that at least one of them wrote
  // the message.
  const std::string log_text = logged();
  EXPECT_NE(log_text.find("Amova::AMOVA_1G_P_H()"), std::string::npos) << log_text;
  EXPECT_NE(log_text.find("ill-defined genetic structure"), std::string::npos) << log_text;
}

// Every gene copy alike: Va = 0, every permuted Va equals it, P = 1; no FST and no
// percentages of a variation of 0.
TEST_F(OneGroupDesign, PermutationTestWithoutVariation) {
  add_sample({3, 0});
  add_sample({2, 0});
  add_sample({4, 0});
  set_groups({{0, 1, 2}});
  www.NumPermutationsAMOVA = 10;
  www.KeepNullDistrib = 1;
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  // The number of permutations run can exceed the number asked for: 10 become 12 here, and the
  // report, the batch line and the null distribution all use 12.
  EXPECT_EQ(a->num_permutations, 12);
  EXPECT_EQ(result.null_va.count(), 12);
  EXPECT_EQ(result.p_fst, 1.0);
  // The record holds 1e-18 rather than 0 as the total variance when nothing varies. FST is still
  // undefined: NaN in the record, N.A. in the report and the batch line.
  EXPECT_EQ(result.var_total, 1e-18);

  const std::string text = result_text();
  EXPECT_NE(text.find(" populations      2          0.000        0.00000 Va             N.A.\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" Fixation Index      FST :         N.A.\n"), std::string::npos) << text;
  EXPECT_TRUE(std::isnan(result.fst));
  // The P-value is the share of greater values plus the share of equal ones, here 0 + 1.
  const std::string tail =
      "\nSignificance tests (12 permutations)\n"
      "------------------\n\n"
      "Va and FST : P(rand. value > obs. value)  =  0.00000\n"
      "             P(rand. value = obs. value)  =  1.00000\n"
      "                                  P-value =  1.00000+-0.00000\n\n"
      "\n\nHistogram of variance components null distributions\n"
      "===================================================\n\n"
      "                  Va\n"
      "   0.00000         0\n"
      "   0.00000         0\n"
      "   0.00000         0\n"
      "\nObserved  values:"
      "\n-----------------"
      "\nVa : 0.00000000\n";
  EXPECT_TRUE(text.ends_with(tail)) << text;
  EXPECT_EQ(batch_text(), "\"p.zep\"\t2\t6\t0\t0\t0\t0\t0\t0\tN.A.\t0\t0\t0\t12\t1\t0\t0\t0\n");

  const std::string null_file = read_file(dir.path() / "result.va");
  std::string values;
  for (int i = 0; i < 12; ++i) values += "+0.0000000000\n";
  EXPECT_TRUE(null_file.starts_with("File creation time    " + a->start_time.str() + "\n")) << null_file;
  EXPECT_NE(null_file.find("Number of permutations : 12\n"), std::string::npos);
  EXPECT_TRUE(null_file.ends_with("\nList of populations:\n\n   1 : pop1\n   2 : pop2\n   3 : pop3\n\n\n" + values))
      << null_file;
  EXPECT_NE(logged().find("\tResults in file : \"" + (dir.path() / "result.va").string() + "\"\n"),
            std::string::npos);
}

TEST_F(OneGroupDesign, NullDistributionAndPValueAgree) {
  hand_worked();
  www.NumPermutationsAMOVA = 100;
  www.KeepNullDistrib = 1;
  // A negative seed restarts the ran3 sequence, which makes the permutations repeatable.
  long seed = -20;
  ran3(&seed);
  run();
  ASSERT_EQ(result.null_va.count(), 110);
  std::vector<double> values(result.null_va.data(), result.null_va.data() + 110);
  // Only the split of the four copies of each haplotype between the two populations
  // matters: a copies of the first haplotype in population 1 give within sum
  // (a(4 - a) + (4 - a)a) / 4, and Va' = 0.5 - S' (1/4 + 1/24).
  long long extreme = 0;
  // With k copies of the first haplotype in population 1, Va' is 0.5 for k = 0 or 4, 0.0625 for k
  // = 1 or 3 and about -0.0833 for k = 2. The observed split is k = 3, so every k but 2 counts as
  // extreme. The margin of 1e-10 keeps values equal to the observed one in the count despite
  // rounding.
  for (const double v : values) {
    bool possible = false;
    for (int k = 0; k <= 4; ++k) possible |= std::fabs(v - (0.5 - 0.5 * k * (4 - k) * (7.0 / 24))) < 1e-12;
    EXPECT_TRUE(possible) << v;
    extreme += v > 0.0625 - 1e-10;
  }
  EXPECT_DOUBLE_EQ(result.p_fst, extreme / 110.0);
  // The file holds the same values in ascending order.
  std::sort(values.begin(), values.end());
  // The expected text is built with the same writer function, so this checks the values and their
  // order, not the number format. No result file is opened in this test, yet result.va must be
  // written.
  std::ostringstream expected;
  for (const double v : values) write_null_value(v, expected);
  EXPECT_TRUE(read_file(dir.path() / "result.va").ends_with(expected.str()));

  // The same seed gives the same permutations.
  std::vector<double> first(result.null_va.data(), result.null_va.data() + 110);
  result = AMOVA_result{};
  seed = -20;
  ran3(&seed);
  run();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), result.null_va.data()));
}

// The two tabs after the project name enclose the empty place of the observed values; the 2 is the
// number of permutations run for the 1 asked for. No seed is set here, so the P-value that follows
// is left out of the comparison.
TEST_F(OneGroupDesign, PrintFlagOffLeavesTheLineWithoutObservedValues) {
  hand_worked();
  www.NumPermutationsAMOVA = 1;
  open_result_file();
  open_batch_file();
  run(0);
  EXPECT_EQ(result_text(), "");
  const std::string line = batch_text();
  EXPECT_TRUE(line.starts_with("\"p.zep\"\t\t2\t")) << line;
  EXPECT_TRUE(line.ends_with("\t0\t0\t0\n")) << line;
  EXPECT_FALSE(std::ifstream(dir.path() / "result.va").good());
}

// The flag is already up when the run starts: a single value is recorded, while the planned number
// of permutations stays at 1023. The P-value remains 0, and neither the significance section nor
// result.va is written, even though keeping the null distribution is switched on.
TEST_F(OneGroupDesign, StopFlagEndsTheTestAtOnce) {
  hand_worked();
  www.NumPermutationsAMOVA = 1000;
  www.KeepNullDistrib = 1;
  www.StopFlag = 1;
  open_result_file();
  EXPECT_EQ(run(1)->num_permutations, 1023);
  EXPECT_EQ(result.null_va.count(), 1);
  EXPECT_EQ(result.p_fst, 0.0);
  EXPECT_EQ(result_text().find("Significance tests"), std::string::npos);
  EXPECT_FALSE(std::ifstream(dir.path() / "result.va").good());
}

}  // namespace

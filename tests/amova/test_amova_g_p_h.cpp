/*
 * Runs the analysis of populations within groups on small data sets whose results can be worked
 * out by hand. Each test lays out samples and groups, sets the options, and runs the analysis; the
 * outcome is then read from the shared result record, the result text, the batch line, the log and
 * the null distribution files. The options and the record belong to the fixture, so a loop over
 * cases must flush the samples and reset the record before the next run. Permuted values are
 * checked against lists of all reachable values, not against one fixed random sequence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "amova/amova_output_fixture.h"
#include "core/ran3.h"
#include "output/batch_file.h"
#include "output/batch_streams.h"
#include "output/sum_stats.h"
#include "support/handed_index.h"

namespace {

using zeltest::read_file;

// Supplies the two data sets of the tests. Both put samples 0 and 1 in the first group and 2 and 3
// in the second, so each needs exactly four samples, added before the groups are set.
class GroupsDesign : public zeltest::AmovaOutputFixture {
 protected:
  // Fixture "two_groups" of tests/amova/reference/two_group_phi.py: haplotypes 0000,
  // 1000, 1100, 1110, 0111, 1111 with their numbers of differences as distances.
  void two_groups() {
    set_sequences({"0000", "1000", "1100", "1110", "0111", "1111"});
    // The position in each list is the haplotype's index, so this sample holds two copies of 0000
    // and one of 1000. The sample sizes are 3, 3, 3 and 2, in total 11 gene copies.
    add_sample({2, 1, 0, 0, 0, 0});
    add_sample({0, 1, 2, 0, 0, 0});
    add_sample({0, 0, 0, 2, 1, 0});
    add_sample({0, 0, 0, 0, 1, 1});
    set_groups({{0, 1}, {2, 3}});
  }

  // Two haplotypes at distance 1; sample p holds counts[p] gene copies with
  // ones[p] copies of the second haplotype.
  void two_haplotypes(const std::vector<int>& counts, const std::vector<int>& ones) {
    set_haplotypes(2);
    dist(1, 0) = 1.0;
    // Needs ones[p] <= counts[p], or the first haplotype would get a negative count.
    for (std::size_t p = 0; p < counts.size(); ++p) add_sample({counts[p] - ones[p], ones[p]});
    set_groups({{0, 1}, {2, 3}});
  }
};

TEST_F(GroupsDesign, RecordSummaryValuesAndBatchLine) {
  two_groups();
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  EXPECT_EQ(a->design, 5);
  EXPECT_EQ(result.kind, 3);
  // Two groups give 2 - 1 = 1, four samples in two groups 4 - 2 = 2, and 11 copies in four samples
  // 11 - 4 = 7. The fourth level is unused here, so its count stays 0 and the total is 11 - 1 =
  // 10.
  EXPECT_EQ(result.df_a, 1);
  EXPECT_EQ(result.df_b, 2);
  EXPECT_EQ(result.df_c, 7);
  EXPECT_EQ(result.df_d, 0);
  EXPECT_EQ(result.df_total, 10);
  // The three parts add up to the total: 148/30 + 57/30 + 95/30 = 300/30 = 10.
  EXPECT_DOUBLE_EQ(result.ssd_groups, 74.0 / 15);
  EXPECT_DOUBLE_EQ(result.ssd_pops, 19.0 / 10);
  EXPECT_DOUBLE_EQ(result.ssd_within, 19.0 / 6);
  EXPECT_DOUBLE_EQ(result.ssd_total, 10.0);
  // Va, Vb and Vc come from the mean squares. Vc is (19/6) / 7 = 19/42. For Vb, n = (11 - 18/6 -
  // 13/5) / 2 = 2.7, and (19/20 - 19/42) / 2.7 = 209/1134.
  EXPECT_DOUBLE_EQ(result.var_a, 275.0 / 378);
  EXPECT_DOUBLE_EQ(result.var_b, 209.0 / 1134);
  EXPECT_DOUBLE_EQ(result.var_c, 19.0 / 42);
  // With a total variance of about 1.3642, FCT is Va / total, FSC is Vb / (Vb + Vc) and FST is (Va
  // + Vb) / total.
  EXPECT_DOUBLE_EQ(result.fct, 825.0 / 1547);
  EXPECT_DOUBLE_EQ(result.fsc, 11.0 / 38);
  EXPECT_DOUBLE_EQ(result.fst, 1034.0 / 1547);
  EXPECT_EQ(result.pop_fst.count(), 0);
  // The same indices must also reach the summary statistics, where they are looked up by name.
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FST"), 1034.0 / 1547);
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FCT"), 825.0 / 1547);
  EXPECT_DOUBLE_EQ(zeltest::handed_value(www.sum_stats().amova_over_all_loci, "FSC"), 11.0 / 38);
  EXPECT_NE(result_text().find("\n Fixation Indices\n      FSC :      0.28947\n      FST :      0.66839\n"
                               "      FCT :      0.53329\n"),
            std::string::npos);
  // After the file name come four degrees of freedom, four variance components and then FCT, FSC
  // and FST. This order differs from the result text, which prints FSC, FST, FCT.
  EXPECT_EQ(batch_text(), "\"p.zep\"\t1\t2\t7\t0\t0.727513\t0.184303\t0.452381\t0\t0.53329\t0.289474\t0.66839\t0\n");
}

// Gametes of unknown phase: the same analysis, reported with FST first.
TEST_F(GroupsDesign, ByIndividualsPrintsFstFirst) {
  samples.profile.GenotypicData = 1;
  samples.profile.GameticPhase = 0;
  two_haplotypes({4, 4, 4, 2}, {1, 2, 3, 2});
  open_result_file();
  const auto a = run(1);
  EXPECT_EQ(a->design, 8);
  // Kind 5 sets this report apart from the haplotypic one, which has kind 3 although both estimate
  // the same three levels.
  EXPECT_EQ(result.kind, 5);
  EXPECT_NE(result_text().find(" Fixation Indices\n      FST : "), std::string::npos);
}

// Counting individuals in N while the sums count gene copies would mix two scales.
TEST_F(GroupsDesign, IndividualLevelKeepsCountingGeneCopies) {
  const struct {
    const char* name;
    int genotypic, individual_level, design;
  } cases[] = {
      {"gene copies", 0, 0, 5},
      {"haplotypic data, individual level", 0, 1, 5},
      {"gametes of unknown phase, conventional F-statistics", 1, 1, 8},
  };
  // Filled by the first case, the only one without the individual level, and compared with the
  // later ones. That case must therefore stay first in the table.
  double va = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Samples are appended, so those of the previous case have to go before the next four are
    // added.
    samples.flush_populations();
    result = AMOVA_result{};
    samples.profile.GenotypicData = c.genotypic;
    samples.profile.GameticPhase = 0;
    www.IncludeIndividualLevel = c.individual_level;
    www.ComputeConventionalFST = 1;
    two_haplotypes({4, 4, 4, 2}, {1, 2, 3, 2});
    const auto a = run();
    EXPECT_EQ(a->design, c.design);
    // The 14 gene copies are 7 individuals. N follows the individual level, but the degrees of
    // freedom must not: they stay 14 - 4 = 10 and 14 - 1 = 13 in each case.
    EXPECT_EQ(a->N, c.individual_level ? 7.0 : 14.0);
    EXPECT_EQ(result.df_c, 10);
    EXPECT_EQ(result.df_total, 13);
    if (c.individual_level == 0) va = result.var_a;
    EXPECT_DOUBLE_EQ(result.var_a, va);
  }
}

TEST_F(GroupsDesign, OnePopulationPerGroupIsRefusedWithoutOutput) {
  set_haplotypes(2);
  dist(1, 0) = 1.0;
  add_sample({2, 1});
  add_sample({0, 3});
  set_groups({{0}, {1}});
  open_result_file();
  open_batch_file();
  // A marker value: if it is still there after the run, no estimate was written to the record.
  result.var_a = -7.0;
  run(1);
  EXPECT_EQ(result.var_a, -7.0);
  // The kind is stamped even though the design is refused, so a kind other than 0 does not prove
  // that the record holds estimates.
  EXPECT_EQ(result.kind, 3);
  EXPECT_EQ(result_text().find("AMOVA design and results"), std::string::npos);
  // A refused run still leaves a row in the batch file, with "none" in place of the numbers.
  EXPECT_EQ(batch_text(), "\"p.zep\"\tnone\n");
  const std::string log_text = logged();
  EXPECT_NE(log_text.find("\"Amova::AMOVA_G_P_H()\" : ill-defined genetic structure"), std::string::npos)
      << log_text;
}

// Every permuted value is one the test's scheme can reach: test 1 moves copies among
// all populations, test 2 keeps each group's copies, test 3 moves whole populations
// between groups of fixed numbers of populations. With two haplotypes a population of
// n copies holding x of the second one has within sum x (n - x) / n.
struct Reachable {
  std::vector<int> sizes;
  std::vector<int> ones;
  bool even_only;  // whole individuals of two alike copies

  // Tries all counts of the second haplotype in the first three populations and collects the
  // distinct sums. The sizes must not be 0, since each term divides by one.
  std::set<double> ssd_within(bool keep_groups) const {
    std::set<double> values;
    std::vector<int> x(4);
    const int total = ones[0] + ones[1] + ones[2] + ones[3];
    for (x[0] = 0; x[0] <= sizes[0]; ++x[0])
      for (x[1] = 0; x[1] <= sizes[1]; ++x[1])
        for (x[2] = 0; x[2] <= sizes[2]; ++x[2]) {
          // Permuting moves copies but creates none, so the fourth count follows from the other
          // three. Combinations that would need a negative count or more copies than the
          // population holds are dropped.
          x[3] = total - x[0] - x[1] - x[2];
          if (x[3] < 0 || x[3] > sizes[3]) continue;
          // Fixing the first group's count is enough: the total is fixed, so the second group's
          // count then cannot change either.
          if (keep_groups && x[0] + x[1] != ones[0] + ones[1]) continue;
          bool odd = false;
          double s = 0.0;
          for (int p = 0; p < 4; ++p) {
            odd |= x[p] % 2 != 0;
            // Sizes {4, 4, 4, 2} with counts {1, 2, 3, 2} give 3/4 + 4/4 + 3/4 + 0 = 2.5. The cast
            // keeps the division from being done in integers.
            s += static_cast<double>(x[p]) * (sizes[p] - x[p]) / sizes[p];
          }
          // When individuals move whole and both copies are alike, each population holds an even
          // count, so combinations with an odd one cannot occur.
          if (!(even_only && odd)) values.insert(s);
        }
    return values;
  }
};

// Compares with a tolerance because the permuted values come back through a division and a
// multiplication; an exact set lookup would miss equal values that differ by rounding.
bool in(const std::set<double>& values, double v) {
  for (const double w : values)
    if (std::fabs(v - w) < 1e-9) return true;
  return false;
}

TEST_F(GroupsDesign, EachTestKeepsWhatItsSchemeKeeps) {
  const struct {
    const char* name;
    int genotypic;
    Reachable data;
  } cases[] = {
      {"gene copies", 0, {{4, 4, 4, 2}, {1, 2, 3, 2}, false}},
      {"whole individuals", 1, {{4, 4, 4, 2}, {2, 2, 4, 0}, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    samples.flush_populations();
    result = AMOVA_result{};
    samples.profile.GenotypicData = c.genotypic;
    samples.profile.GameticPhase = 0;
    two_haplotypes(c.data.sizes, c.data.ones);
    www.NumPermutationsAMOVA = 100;
    // A negative seed restarts ran3, so both cases draw from the same start and the test repeats
    // exactly.
    long seed = -7;
    ran3(&seed);
    const auto a = run();
    // The run makes 110 permutations where 100 were asked for. The loops and the P-value below
    // must use this number, not the requested one.
    ASSERT_EQ(a->num_permutations, 110);
    ASSERT_EQ(result.null_vc.count(), 110);
    ASSERT_EQ(result.null_vb.count(), 110);
    ASSERT_EQ(result.null_va.count(), 110);
    // N = 14, P = 4: df_WP = 10, df_APWG = 2, n = (14 - (4^2 + 4^2) / 8 - (4^2 + 2^2) / 6) / 2.
    const double df_wp = 10.0, df_apwg = 2.0, n = (14.0 - 32.0 / 8 - 20.0 / 6) / 2;

    const std::set<double> any = c.data.ssd_within(false);
    const std::set<double> grouped = c.data.ssd_within(true);
    std::set<double> seen_vc;
    long long vc_extreme = 0;
    for (long i = 0; i < 110; ++i) {
      const double v = result.null_vc[i];
      // Multiplying by the degrees of freedom turns the variance component back into a sum of
      // squares, which is what the list holds.
      EXPECT_TRUE(in(any, v * df_wp)) << v;
      seen_vc.insert(v);
      // A small Vc means strong differences among populations, so the extreme side is the lower
      // one. The tolerance counts ties as extreme despite rounding.
      vc_extreme += v < result.var_c + 1e-10;
    }
    EXPECT_GT(seen_vc.size(), 1u);  // the copies did move
    EXPECT_DOUBLE_EQ(result.p_fst, vc_extreme / 110.0);

    // Vb' = ((SSD_WG - S') / df_APWG - S' / df_WP) / n with the observed n and SSD_WG.
    const double ssd_wg = result.ssd_pops + result.ssd_within;
    std::set<double> seen_vb;
    for (long i = 0; i < 110; ++i) {
      seen_vb.insert(result.null_vb[i]);
      bool reachable = false;
      for (const double s : grouped)
        reachable |= std::fabs(result.null_vb[i] - ((ssd_wg - s) / df_apwg - s / df_wp) / n) < 1e-9;
      EXPECT_TRUE(reachable) << result.null_vb[i];
    }
    EXPECT_GT(seen_vb.size(), 1u);

    // Regroupings of the four populations into two groups of two.
    std::set<double> regrouped;
    // The reference analyses below need only their estimate of Va, so they run without
    // permutations.
    www.NumPermutationsAMOVA = 0;
    // Four populations can be split into two pairs in just three ways; which pair comes first
    // makes no difference to Va.
    const std::vector<std::vector<std::vector<int>>> partitions = {{{0, 1}, {2, 3}}, {{0, 2}, {1, 3}}, {{0, 3}, {1, 2}}};
    for (const auto& g : partitions) {
      zeltest::AmovaFixture::set_groups(g);
      // A record of its own, because the null distribution in the fixture's record is still read
      // after this loop.
      AMOVA_result scratch;
      Amova other(www, structure, samples, dist, haplos, alleles, mantel, 0, 0, &scratch);
      regrouped.insert(scratch.var_a);
      (void)other;
    }
    set_groups({{0, 1}, {2, 3}});
    std::set<double> seen_va;
    for (long i = 0; i < 110; ++i) {
      EXPECT_TRUE(in(regrouped, result.null_va[i])) << result.null_va[i];
      seen_va.insert(result.null_va[i]);
    }
    EXPECT_GT(seen_va.size(), 1u);  // the populations did change groups
  }
}

// No variation: every permuted value equals the observed one, P = 1 in all three tests;
// no index is computed.
TEST_F(GroupsDesign, NullDistributionFilesAndHistogramWithoutVariation) {
  // All nine copies carry the first haplotype, so no distance other than 0 enters the sums.
  two_haplotypes({2, 3, 2, 2}, {0, 0, 0, 0});
  www.NumPermutationsAMOVA = 10;
  www.KeepNullDistrib = 1;
  open_result_file();
  open_batch_file();
  const auto a = run(1);
  EXPECT_EQ(a->num_permutations, 12);
  EXPECT_EQ(result.p_fst, 1.0);
  EXPECT_EQ(result.p_fsc, 1.0);
  EXPECT_EQ(result.p_fct, 1.0);
  const std::string lines = "             P(rand. value = obs. value)  =  1.00000\n"
                            "                                  P-value =  1.00000+-0.00000\n\n";
  // The end of the result file. Vc is tested with "<", written as an HTML entity, and the other
  // two with ">". With nothing but ties the strict part is 0, the part for equality is 1, and
  // their sum is the P-value.
  const std::string tail = "\nSignificance tests (12 permutations)\n------------------\n\n"
                           "Vc and FST : P(rand. value &lt; obs. value)  =  0.00000\n" + lines +
                           "Vb and FSC : P(rand. value > obs. value)  =  0.00000\n" + lines +
                           "Va and FCT : P(rand. value > obs. value)  =  0.00000\n" + lines +
                           "\n\nHistogram of variance components null distributions\n"
                           "===================================================\n\n"
                           "                  Va                  Vb                  Vc\n" +
                           "   0.00000         0   0.00000         0   0.00000         0\n"
                           "   0.00000         0   0.00000         0   0.00000         0\n"
                           "   0.00000         0   0.00000         0   0.00000         0\n"
                           "\nObserved  values:\n-----------------"
                           "\nVa : 0.00000000\nVb : 0.00000000\nVc : 0.00000000\n";
  const std::string text = result_text();
  EXPECT_TRUE(text.ends_with(tail)) << text;
  // Each index would be 0 / 0 here, so N.A. is printed instead of a number.
  EXPECT_NE(text.find(" Fixation Indices\n      FSC :         N.A.\n      FST :         N.A.\n      FCT :         N.A.\n"),
            std::string::npos)
      << text;
  // With permutations the batch line goes on after the indices with their number, 12, and the
  // three P-values.
  EXPECT_TRUE(batch_text().ends_with("\t0\t0\t0\t0\t0\tN.A.\tN.A.\tN.A.\t0\t12\t1\t1\t1\t0\n")) << batch_text();

  std::string values;
  for (int i = 0; i < 12; ++i) values += "+0.0000000000\n";
  // The second letter of the ending also names the component in the heading, as in "Results : Vc".
  for (const char* ending : {"vc", "vb"}) {
    const std::string file = read_file(dir.path() / (std::string("result.") + ending));
    EXPECT_NE(file.find(std::string("Results : V") + ending[1] + "\n"), std::string::npos) << file;
    EXPECT_TRUE(file.ends_with("============\n\n" + values)) << file;
  }
  const std::string va_file = read_file(dir.path() / "result.va");
  EXPECT_NE(va_file.find("Number of permutations : 12\n"), std::string::npos) << va_file;
  EXPECT_NE(va_file.find("\nList of populations:\n\n   1 : pop1\n   2 : pop2\n   3 : pop3\n   4 : pop4\n\n\n["),
            std::string::npos)
      << va_file;
  // Twelve arrangements of the four populations, two per group, each population once.
  std::size_t at = va_file.find("\n\n\n[") + 3;
  for (int i = 0; i < 12; ++i) {
    const std::size_t end = va_file.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = va_file.substr(at, end - at);
    // Population numbers have one digit here, so each arrangement takes the same width as the
    // sample line.
    EXPECT_EQ(line.size(), std::string("[1,2],[3,4]\t\t+0.0000000000").size()) << line;
    EXPECT_TRUE(line.ends_with("]\t\t+0.0000000000")) << line;
    // The value at the end consists of zeros, so the digits 1 to 4 can be found only inside the
    // brackets.
    for (const char digit : {'1', '2', '3', '4'}) EXPECT_NE(line.find(digit), std::string::npos) << line;
    at = end + 1;
  }
  // Nothing may follow the twelfth line.
  EXPECT_EQ(at, va_file.size());
}

TEST_F(GroupsDesign, StopFlagEndsTheTestsAfterTheFirstPermutation) {
  two_groups();
  www.NumPermutationsAMOVA = 1000;
  www.KeepNullDistrib = 1;
  // Raised before the run, so the first check of the flag already sees it.
  www.StopFlag = 1;
  open_result_file();
  EXPECT_EQ(run(1)->num_permutations, 1023);
  // One value of the first test is kept and the second test never starts. The P-value stays at its
  // initial 0.0, which here means not computed, while the observed indices remain valid.
  EXPECT_EQ(result.null_vc.count(), 1);
  EXPECT_EQ(result.null_vb.count(), 0);
  EXPECT_EQ(result.p_fst, 0.0);
  EXPECT_DOUBLE_EQ(result.fst, 1034.0 / 1547);
  EXPECT_EQ(result_text().find("Significance tests"), std::string::npos);
  EXPECT_FALSE(std::ifstream(dir.path() / "result.vc").good());
}

}  // namespace

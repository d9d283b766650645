#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "amova/amova_table.h"
#include "amova/locus_average.h"
#include "input/settings.h"
#include "output/sum_stats.h"
#include "support/handed_index.h"

namespace {

std::unique_ptr<AMOVA_result> record(int kind, int locus, double va, double vb, double vc, double total) {
  auto r = std::make_unique<AMOVA_result>();
  r->kind = kind;
  r->locus = locus;
  r->var_a = va;
  r->var_b = vb;
  r->var_c = vc;
  r->var_total = total;
  return r;
}

std::vector<const AMOVA_result*> view(const std::vector<std::unique_ptr<AMOVA_result>>& list) {
  std::vector<const AMOVA_result*> v;
  for (const auto& r : list) v.push_back(r.get());
  return v;
}

// Three loci: each weighs with its share of the summed components, not as a mean of
// the per-locus indices (those would average 0.4).
TEST(LocusAverage, IndicesAreRatiosOfSummedComponents) {
  std::vector<std::unique_ptr<AMOVA_result>> loci;
  loci.push_back(record(1, 0, 0.5, 0.5, 0, 1.0));   // FST 0.5
  loci.push_back(record(1, 1, 0.1, 0.9, 0, 1.0));   // FST 0.1
  loci.push_back(record(1, 2, 0.6, 0.4, 0, 1.0));   // FST 0.6
  loci.push_back(record(1, 3, 0.0, 2.0, 0, 2.0));   // FST 0
  const ComponentSums s = sum_components(view(loci));
  EXPECT_DOUBLE_EQ(s.a, 1.2);
  EXPECT_DOUBLE_EQ(s.total, 5.0);
  EXPECT_DOUBLE_EQ(point_indices(1, s).fst, 1.2 / 5.0);

  // Kind 2: FST = Sa/ST, FIT = (Sa+Sb)/ST, FIS = Sb/(Sb+Sc).
  const ComponentSums two{0.2, 0.3, 0.5, 0.0, 1.0};
  const IndexValues v = point_indices(2, two);
  EXPECT_DOUBLE_EQ(v.fst, 0.2);
  EXPECT_DOUBLE_EQ(v.fit, 0.5);
  EXPECT_DOUBLE_EQ(v.fis, 0.3 / 0.8);
  // Sums of 0 compute no point index (not a number, "N.A."), and a bootstrap index of
  // 0, never a division by zero.
  EXPECT_TRUE(std::isnan(point_indices(1, ComponentSums{}).fst));
  EXPECT_TRUE(std::isnan(point_indices(2, ComponentSums{0, 0, 0, 0, 1.0}).fis));
  EXPECT_EQ(bootstrap_indices(6, ComponentSums{0.5, 0.5, 0, 0, 0}).fis, 0.0);
  // Kind 6: the point FIS divides by Sa+Sb, the bootstrap one by ST.
  EXPECT_DOUBLE_EQ(point_indices(6, ComponentSums{0.2, 0.2, 0, 0, 0.8}).fis, 0.5);
  EXPECT_DOUBLE_EQ(bootstrap_indices(6, ComponentSums{0.2, 0.2, 0, 0, 0.8}).fis, 0.25);
}

// Observed mean Va = (0.3 + 0.1) / 2 = 0.2. Permutation means: (0.5+0.1)/2 = 0.3 >
// observed; (0.2+0.2)/2 = 0.2 equal; the short second locus adds nothing to the third,
// which is still divided by 2: 0.3/2 = 0.15 below.
TEST(LocusAverage, PermutationTestUsesTheMeanOfTheNullDistributions) {
  std::vector<std::unique_ptr<AMOVA_result>> loci;
  loci.push_back(record(1, 0, 0.3, 0, 0, 1));
  loci.push_back(record(1, 1, 0.1, 0, 0, 1));
  for (double x : {0.5, 0.2, 0.3}) loci[0]->null_va.add(x);
  for (double x : {0.1, 0.2}) loci[1]->null_va.add(x);
  const AverageTest& upper = average_layout(1)->tests.front();
  const LocusPermutationTest t = test_mean_component(view(loci), upper, 3);
  EXPECT_DOUBLE_EQ(t.p_extreme, 1.0 / 3);
  EXPECT_DOUBLE_EQ(t.p_equal, 1.0 / 3);
  EXPECT_DOUBLE_EQ(t.p_value, 2.0 / 3);
  // The lower tail (Vc of kind 2) counts the third permutation as extreme.
  for (auto& r : loci) r->var_c = r->var_a, r->null_vc = r->null_va;
  const LocusPermutationTest lower = test_mean_component(view(loci), average_layout(2)->tests[2], 3);
  EXPECT_DOUBLE_EQ(lower.p_extreme, 1.0 / 3);
  EXPECT_DOUBLE_EQ(lower.p_value, 2.0 / 3);
}

// Identical loci give the same FST in every bootstrap sample.
TEST(LocusAverage, BootstrapOfIdenticalLociIsConstant) {
  std::vector<std::unique_ptr<AMOVA_result>> loci;
  for (int i = 0; i < 6; ++i) loci.push_back(record(1, i, 0.25, 0.75, 0, 1.0));
  const auto values = bootstrap_over_loci(1, *average_layout(1), view(loci), 100);
  ASSERT_EQ(values.size(), 1u);
  ASSERT_EQ(values[0].count(), 100);
  EXPECT_DOUBLE_EQ(values[0][0], 0.25);
  EXPECT_DOUBLE_EQ(values[0][99], 0.25);
}

// `permutations` values in each null distribution of Va.
void fill_two_loci(AMOVA_table& table, int permutations = 100) {
  auto a = record(1, 0, 0.12963, 0.22222, 0, 0.35185);
  a->ssd_pops = 0.53333, a->ssd_within = 0.66667, a->ssd_total = 1.2, a->df_a = 1, a->df_b = 3;
  a->fst = 0.36842, a->p_fst = 0.01;
  for (int p = 0; p < permutations; ++p) a->null_va.add(0.01 * p);
  a->pop_fst.add(0.5), a->pop_fst.add(0.25);
  auto b = record(1, 2, 0, 0, 0, 0);  // no variance: a summary row that says so
  b->ssd_total = 1.0, b->df_a = 1;
  b->pop_fst.add(0.1), b->pop_fst.add(0.2);
  table.results.add(a.release());
  table.results.add(b.release());
}

TEST(LocusAmovaTable, PrintersWriteTheLayoutOfTheFirstRecordsKind) {
  AMOVA_table table;
  fill_two_loci(table);
  table.column_width = 10;
  std::ostringstream out;
  table.print_locus_results(out);
  table.print_summary(out);
  EXPECT_EQ(out.str(),
            "  Among populations:                     Within populations:                       Fixation indices:\n"
            "  Locus       SSD   d.f.        Va% variation       SSD   d.f.        Vb% variation       FST"
            "   P-value\n"
            "      1   0.53333      1   0.12963  36.84240   0.66667      3   0.22222  63.15760   0.36842"
            "   0.01000\n"
            "      3   N.A.: its variance components sum to 0 or less\n");

  std::ostringstream fst;
  fst << std::fixed;
  table.print_pop_specific_fst(fst, 10, false);
  table.print_pop_specific_fst(fst, 10, true);
  EXPECT_EQ(fst.str(),
            "      1       0.36842   0.50000   0.25000\n"
            "      3       0.00000   0.10000   0.20000\n"
            "      1       0.36842    35.715   -32.143\n"
            "      3       0.00000\n");

  AMOVA_table empty;
  std::ostringstream nothing;
  empty.print_locus_results(nothing);
  empty.print_summary(nothing);
  settings www;
  empty.print_table(nothing, www);
  EXPECT_EQ(nothing.str(), "");
}

// Without permutations the P-values were never computed: every one is "N.A.", in the
// layout of each kind.
TEST(LocusAmovaTable, RowsWithoutPermutationsHaveNoPValues) {
  AMOVA_table one_level;
  fill_two_loci(one_level, 0);
  one_level.column_width = 10;
  std::ostringstream out;
  one_level.print_summary(out);
  EXPECT_EQ(out.str(), "      1   0.53333      1   0.12963  36.84240   0.66667      3   0.22222  63.15760   0.36842"
                       "      N.A.\n      3   N.A.: its variance components sum to 0 or less\n");

  AMOVA_table individuals;
  auto r = record(2, 1, 0.25, 0.25, 0.5, 1.0);
  r->fis = 0.33333, r->fst = 0.25, r->fit = 0.5;
  individuals.results.add(r.release());
  individuals.column_width = 10;
  std::ostringstream three;
  individuals.print_summary(three);
  const std::string row = three.str();
  EXPECT_NE(row.find("   0.33333      N.A.   0.25000      N.A.   0.50000      N.A.\n"), std::string::npos) << row;
}

TEST(LocusAmovaTable, PopulationSpecificFisMarksMissingValues) {
  AMOVA_table table;
  auto r = record(2, 4, 0, 0, 0, 1);
  r->ssd_total = 1.0, r->fis = 0.5;
  r->pop_fis.add(-9.99999), r->pop_fis.add(0.75);
  table.results.add(r.release());
  std::ostringstream out;
  out << std::fixed;
  table.print_pop_specific_fis(out, 8, false);
  table.print_pop_specific_fis(out, 8, true);
  EXPECT_EQ(out.str(),
            "      5       0.50000    N.A. 0.75000\n"
            "      5       0.50000    N.A.  50.000\n");
}

// Six identical loci: every bootstrap percentile is their FST; of the two permutations
// the first falls below the observed mean and the second equals it.
TEST(LocusAmovaTable, AverageWithBootstrapAndSignificanceTests) {
  AMOVA_table table;
  for (int i = 0; i < 6; ++i) {
    auto r = record(1, i, 0.25, 0.75, 0, 1.0);
    r->null_va.add(0.1);
    r->null_va.add(0.25);
    table.results.add(r.release());
  }
  std::ostringstream out;
  settings www;
  table.print_table(out, www);
  const std::string text = out.str();
  EXPECT_NE(text.find("       FST :      0.25000\n"
                      "\nFST bootstrap percentile values (over 20000 bootstraps)\n" +
                      std::string(55, '-') + "\n\n 0.05 %    : 0.25000\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" 99.95 %   : 0.25000\n\n\n"
                      "\n------------------\nSignificance tests (2 permutations)\n------------------\n\n"
                      "Va and FST : P(rand. value > obs. value)  =  0.00000\n"
                      "             P(rand. value = obs. value)  =  0.50000\n"
                      "                                  P-value =  0.50000\n\n"),
            std::string::npos)
      << text;
}

TEST(LocusAmovaTable, KindsWithoutAnAverageWriteTheHeadingOnly) {
  settings www;
  for (int kind : {8, 0}) {
    AMOVA_table table;
    table.results.add(record(kind, 0, 1, 1, 0, 2).release());
    std::ostringstream out;
    table.print_table(out, www);
    const std::string text = out.str();
    EXPECT_NE(text.find("AMOVA design and results (average over 1 loci):"), std::string::npos);
    EXPECT_EQ(text.find("Average F-Statistics"), std::string::npos);
    EXPECT_EQ(text.find("Invalid AMOVA case\n") != std::string::npos, kind == 0);
  }
  EXPECT_FALSE(zeltest::handed(www.sum_stats().amova_locus_average, "FST").has_value());
}

}  // namespace

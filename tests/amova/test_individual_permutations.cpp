#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "amova/individual_design_fixture.h"
#include "core/ran3.h"

// The permutation tests of the AMOVA with the individual level: what they tell apart,
// how they permute and sum, and the files and rows they leave.
namespace {

using zeltest::IndividualDesign;
using zeltest::Individuals;
using zeltest::read_file;
using zeltest::west;
using zeltest::east;
using zeltest::mono;
using zeltest::north;
using zeltest::south;

// A permutation test must be able to tell structure from its absence: with two
// haplotypes X and Y, populations fixed apart give a small P for FST, random mating a
// large one; homozygotes only (inbreeding) a small P for FIS.
TEST_F(IndividualDesign, PermutationTestsTellStructureFromNone) {
  const Individuals apart_a{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 5}, {0, 5}};
  const Individuals apart_b{{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 0}, {5, 0}};
  const Individuals inbred{{0, 0}, {0, 0}, {0, 0}, {5, 5}, {5, 5}, {5, 5}};
  const struct {
    const char* name;
    std::vector<Individuals> pops;
    bool fst_small, fis_small;
  } cases[] = {
      {"populations apart", {apart_a, apart_b}, true, false},
      {"inbred, no structure", {inbred, inbred}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structure_of(c.pops, {{0, 1}});
    result = AMOVA_result{};
    www.NumPermutationsAMOVA = 100;
    long seed = -7;
    ran3(&seed);
    const auto a = run();
    ASSERT_EQ(a->num_permutations, 110);
    for (const my_vector<double>* null_values : {&result.null_va, &result.null_vb, &result.null_vc}) {
      ASSERT_EQ(null_values->count(), 110);
      std::set<double> distinct(null_values->data(), null_values->data() + 110);
      EXPECT_GT(distinct.size(), 1u);  // the data did move
    }
    for (const double p : {result.p_fst, result.p_fis, result.p_fit})
      EXPECT_DOUBLE_EQ(p * 110, std::round(p * 110));
    if (c.fst_small)
      EXPECT_LT(result.p_fst, 0.05);
    else
      EXPECT_GT(result.p_fst, 0.2);
    if (c.fis_small)
      EXPECT_LT(result.p_fis, 0.05);
    else
      EXPECT_GT(result.p_fis, 0.2);
  }
}

// Individuals moved among the populations of one group leave the sum over all pairs of
// gene copies as it was: the test of FST sums every pair of samples once, for the data,
// not again at each permutation.
TEST_F(IndividualDesign, FstTestSumsThePairsOfSamplesOnce) {
  structure_of({west, east, mono}, {{0, 1, 2}});
  www.NumPermutationsAMOVA = 100;
  long seed = -7;
  ran3(&seed);
  const auto a = run();
  ASSERT_EQ(a->design, 4);
  ASSERT_EQ(result.null_va.count(), 110);
  EXPECT_EQ(a->pair_sum_passes, 1);
}

// The sum over all pairs of gene copies comes from the samples' pooled counts where
// whole distances make every order of summing exact, and from the pairs of samples
// otherwise; both give the total sum of squares T / N, T summed here copy by copy.
TEST_F(IndividualDesign, AllPairsOfGeneCopiesFromPooledCountsWhereTheSumIsExact) {
  const std::vector<Individuals> pops{west, east, mono, north, south};
  const struct {
    const char* name;
    double scale;
    std::int64_t pairs_summed;
  } cases[] = {{"whole distances", 1.0, 0}, {"distances of tenths", 0.1, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_sequences({"AAAA", "CAAA", "CCAA", "CCCA", "ACCC", "CCCC"});
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < i; ++j) dist(i, j) *= c.scale;
    structure_of(pops, {{0, 1, 2, 3, 4}});
    result = AMOVA_result{};
    std::vector<int> copies;
    for (const Individuals& p : pops)
      for (const auto& [first, second] : p) copies.insert(copies.end(), {first, second});
    double T = 0.0;
    for (std::size_t i = 0; i < copies.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) T += dist(copies[i], copies[j]);
    const auto a = run();
    ASSERT_EQ(a->design, 4);
    EXPECT_EQ(a->sample_pairs_summed, c.pairs_summed);
    EXPECT_NEAR(result.ssd_total, T / static_cast<double>(copies.size()), 1e-12);
  }
}

// With groups, the sums over the gene copies of each group and of all groups come from
// the samples' pooled counts where whole distances make them exact: no cross sum of two
// samples is formed, however many samples. Otherwise each pair of samples is summed
// once. Both give the sums of tests/amova/reference/individual_amova.py (scaled with the
// distances): among groups 9.3, among populations within groups 1.7, total 17.5.
TEST_F(IndividualDesign, GroupSumsFromPooledCountsWhereTheSumIsExact) {
  const struct {
    const char* name;
    double scale;
    std::int64_t pairs_summed;
  } cases[] = {{"whole distances", 1.0, 0}, {"distances of tenths", 0.1, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_sequences({"AAAA", "CAAA", "CCAA", "CCCA", "ACCC", "CCCC"});
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < i; ++j) dist(i, j) *= c.scale;
    structure_of({west, north, east, south}, {{0, 1}, {2, 3}});
    result = AMOVA_result{};
    const auto a = run();
    ASSERT_EQ(a->design, 6);
    EXPECT_EQ(a->sample_pairs_summed, c.pairs_summed);
    EXPECT_NEAR(result.ssd_groups, 9.3 * c.scale, 1e-12);
    EXPECT_NEAR(result.ssd_pops, 1.7 * c.scale, 1e-12);
    EXPECT_NEAR(result.ssd_total, 17.5 * c.scale, 1e-12);
  }
}

TEST_F(IndividualDesign, OnePopulationTestTellsInbreedingFromRandomMating) {
  const struct {
    const char* name;
    Individuals pop;
    bool small;
  } cases[] = {
      {"inbred", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}, true},
      {"random mating", {{0, 5}, {0, 5}, {0, 0}, {5, 5}, {0, 5}, {0, 0}, {5, 5}, {5, 0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structure_of({c.pop}, {{0}});
    result = AMOVA_result{};
    www.NumPermutationsAMOVA = 100;
    www.PopSpecificFIS = 1;
    long seed = -7;
    ran3(&seed);
    open_result_file();
    const auto a = run(1);
    ASSERT_EQ(a->num_permutations, 110);
    ASSERT_EQ(result.null_va.count(), 110);
    if (c.small)
      EXPECT_LT(result.p_fis, 0.05);
    else
      EXPECT_GT(result.p_fis, 0.2);
    // The population's own test, in the report: its FIS and the share of permuted FIS
    // at or above it.
    const std::string text = result_text();
    const std::size_t row = text.find("\n     1      pop1");
    ASSERT_NE(row, std::string::npos) << text;
    double fis = 0.0, p = -1.0;
    ASSERT_EQ(std::sscanf(text.c_str() + row, " 1 pop1 %lf %lf", &fis, &p), 2) << text;
    EXPECT_NEAR(fis, result.fis, 1e-5);
    EXPECT_EQ(c.small, p < 0.05) << p;
  }
}

// The test of Va and FCT moves whole populations between groups: every permuted Va is
// the Va of one of the three ways to put four populations two by two.
TEST_F(IndividualDesign, GroupTestRegroupsWholePopulations) {
  structure_of({west, north, east, south}, {{0, 1}, {2, 3}});
  www.NumPermutationsAMOVA = 0;
  std::vector<double> regrouped;
  for (const std::vector<std::vector<int>>& g : {std::vector<std::vector<int>>{{0, 1}, {2, 3}},
                                                 std::vector<std::vector<int>>{{0, 2}, {1, 3}},
                                                 std::vector<std::vector<int>>{{0, 3}, {1, 2}}}) {
    set_groups(g);
    AMOVA_result scratch;
    Amova other(www, structure, samples, dist, haplos, alleles, mantel, 0, 0, &scratch);
    regrouped.push_back(scratch.var_a);
  }
  set_groups({{0, 1}, {2, 3}});
  www.NumPermutationsAMOVA = 100;
  long seed = -7;
  ran3(&seed);
  const auto a = run();
  ASSERT_EQ(a->num_permutations, 110);
  for (const my_vector<double>* null_values : {&result.null_va, &result.null_vb, &result.null_vc, &result.null_vd})
    ASSERT_EQ(null_values->count(), 110);
  std::set<int> seen;
  for (long i = 0; i < 110; ++i) {
    int match = -1;
    for (int k = 0; k < 3; ++k)
      if (std::fabs(result.null_va[i] - regrouped[static_cast<std::size_t>(k)]) < 1e-9) match = k;
    EXPECT_GE(match, 0) << result.null_va[i];
    seen.insert(match);
  }
  EXPECT_GT(seen.size(), 1u);
  // The permuted Va is never above the observed one when no regrouping beats it.
  long long extreme_or_equal = 0;
  for (long i = 0; i < 110; ++i) extreme_or_equal += result.null_va[i] > result.var_a - 1e-10;
  EXPECT_DOUBLE_EQ(result.p_fct, extreme_or_equal / 110.0);
}

// What the tests leave behind: one null-distribution file per tested component (the
// Va file with the population list), the significance lines in the designs' order, the
// histograms side by side, the whole batch row and the FIS table with P-values.
TEST_F(IndividualDesign, NullFilesHistogramsAndBatchRowsOfTheTests) {
  const struct {
    const char* name;
    std::vector<Individuals> pops;
    std::vector<std::vector<int>> groups;
    std::string components;
    std::vector<const char*> labels;
    const char* observed;  // the first line of the observed values
    const char* batch_tail;
  } cases[] = {
      {"one population",
       {west},
       {{0}},
       "a",
       {"Va and FIS : P(rand. value > obs. value)  = "},
       "\nVa :   0.16666667\n",
       "\t0\t0\t0\n"},
      {"one group",
       {west, east, mono},
       {{0, 1, 2}},
       "abc",
       {"Vb and FIS : P(rand. value > obs. value)  = ", "Va and FST : P(rand. value > obs. value)  = ",
        "Vc and FIT : P(rand. value &lt; obs. value)  = "},
       "\nVa : 0.880859",  // 451/512 less a rounding error
       "\t0\t0\n"},
      {"groups",
       {west, north, east, south},
       {{0, 1}, {2, 3}},
       "abcd",
       {"Vd and FIT : P(rand. value &lt; obs. value)  = ", "Vc and FIS : P(rand. value > obs. value)  = ",
        "Vb and FSC : P(rand. value > obs. value)  = ", "Va and FCT : P(rand. value > obs. value)  = "},
       "\nVa : 0.84138889\n",
       "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    structure_of(c.pops, c.groups);
    for (const char* ending : {"va", "vb", "vc", "vd"}) std::filesystem::remove(dir.path() / (std::string("result.") + ending));
    result = AMOVA_result{};
    www.NumPermutationsAMOVA = 10;
    www.KeepNullDistrib = 1;
    www.PopSpecificFIS = 1;
    open_result_file();
    open_batch_file();
    const std::size_t before = logged().size();
    run(1);
    const std::string text = result_text();

    std::size_t at = text.find("\nSignificance tests (12 permutations)\n------------------\n\n");
    ASSERT_NE(at, std::string::npos) << text;
    for (const char* label : c.labels) {
      const std::size_t next = text.find(label, at);
      EXPECT_NE(next, std::string::npos) << label;
      at = next;
    }
    // Columns Va, Vb, ... whatever the order of the tests.
    std::string header = "\n";
    for (char component = 'a'; component < 'a' + static_cast<char>(c.components.size()); ++component)
      header += std::string(10, ' ') + "        V" + component;
    EXPECT_NE(text.find("\n\nHistogram of variance components null distributions\n" + std::string(51, '=') +
                        "\n" + header + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("\nObserved  values:\n-----------------") + c.observed), std::string::npos)
        << text;
    EXPECT_NE(text.find("Population specific FIS indices (12 permutations)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("P(Rand FIS>=Obs FIS)\n"), std::string::npos) << text;

    for (const char component : std::string("abcd")) {
      const auto path = dir.path() / (std::string("result.v") + component);
      if (c.components.find(component) == std::string::npos) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        continue;
      }
      const std::string file = read_file(path);
      EXPECT_NE(file.find("Number of permutations : 12\n"), std::string::npos) << file;
      EXPECT_NE(file.find(std::string("Results : V") + component + "\n============\n"), std::string::npos) << file;
      EXPECT_EQ(file.find("List of populations:") != std::string::npos, component == 'a') << file;
      const std::size_t values = file.substr(file.find("============")).size();
      EXPECT_GT(values, 12u * 13u) << file;
      EXPECT_NE(logged().find("\tResults in file : \"" + path.string() + "\"\n", before), std::string::npos);
    }

    const std::string batch = batch_text();
    EXPECT_EQ(std::count(batch.begin(), batch.end(), '\t'), 17) << batch;  // path and 17 fields
    EXPECT_TRUE(batch.ends_with(c.batch_tail)) << batch;
    EXPECT_EQ(std::count(batch.begin(), batch.end(), '\n'), 1) << batch;
  }
}
}  // namespace

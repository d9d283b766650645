#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "amova/amova_matrices.h"
#include "amova/amova_output_fixture.h"
#include "amova/hierarchical_amova.h"
#include "core/ran3.h"
#include "stats/locus_allele_table.h"
#include "support/handed_index.h"

namespace {

using Individuals = std::vector<std::pair<int, int>>;

// Haplotypes of 4 loci, one character each, '?' untyped; with allele sizes, the digits.
const std::vector<std::string> table_haplotypes{"1135", "1?35", "2139", "1135", "4?7?", "2339"};

// The distance written out from the texts: loci typed in both where the alleles differ,
// or the squared differences of their sizes.
double table_text_distance(const std::string& x, const std::string& y, bool sizes) {
  double d = 0.0;
  for (std::size_t l = 0; l < x.size(); ++l) {
    if (x[l] == '?' || y[l] == '?') continue;
    d += sizes ? (x[l] - y[l]) * (x[l] - y[l]) : x[l] != y[l];
  }
  return d;
}

const Individuals table_west{{0, 1}, {0, 0}, {2, 1}, {3, 4}};
const Individuals table_east{{3, 5}, {4, 3}, {5, 5}};
const Individuals table_north{{1, 2}, {2, 2}, {5, 4}, {0, 3}};
const Individuals table_south{{5, 4}, {3, 5}, {5, 5}, {1, 1}};

// Everything an AMOVA leaves: its report and batch row, its record and null distributions.
struct TableOutcome {
  int design = 0;
  std::string report, batch;
  std::vector<double> values;
  std::vector<std::vector<double>> nulls;
};

class AlleleTableAmova : public zeltest::AmovaOutputFixture {
 protected:
  // The matrix of the distances of `table_haplotypes`, and the same distances as an allele table.
  void set_alleles(bool sizes) {
    set_haplotypes(static_cast<int>(table_haplotypes.size()));
    std::vector<std::optional<std::int64_t>> keys;
    for (std::size_t i = 0; i < table_haplotypes.size(); ++i) {
      for (const char c : table_haplotypes[i])
        keys.push_back(c == '?' ? std::nullopt : std::optional<std::int64_t>(sizes ? c - '0' : c));
      for (std::size_t j = 0; j < i; ++j)
        dist(static_cast<int>(i), static_cast<int>(j)) = table_text_distance(table_haplotypes[i], table_haplotypes[j], sizes);
    }
    table = locus_allele_table(static_cast<int>(table_haplotypes.size()), 4, keys, sizes, 100.0);
  }

  TableOutcome run_with(const LocusAlleleTable* allele_table) {
    result = AMOVA_result{};
    open_result_file();
    open_batch_file();
    long seed = -11;
    ran3(&seed);
    TableOutcome o;
    {
      Amova a(www, structure, samples, dist, haplos, alleles, mantel, 1, 0, &result, allele_table);
      o.design = a.design;
    }
    o.report = result_text();
    o.batch = batch_text();
    const AMOVA_result& r = result;
    o.values = {r.ssd_groups, r.var_a, r.ssd_pops, r.var_b, r.ssd_within, r.var_c, r.ssd_indiv, r.var_d,
                r.ssd_total, r.var_total, r.fst, r.fsc, r.fct, r.fit, r.fis,
                r.p_fst, r.p_fsc, r.p_fct, r.p_fit, r.p_fis};
    for (const my_vector<double>* v : {&r.null_va, &r.null_vb, &r.null_vc, &r.null_vd, &r.pop_fst, &r.pop_fis})
      o.nulls.emplace_back(v->data(), v->data() + v->count());
    return o;
  }

  std::optional<LocusAlleleTable> table;
};

TEST_F(AlleleTableAmova, EveryDesignWritesWhatTheMatrixGives) {
  const struct {
    int design;
    bool genotypic, phase_known, individual_level;
    std::vector<Individuals> pops;
    std::vector<std::vector<int>> groups;
  } cases[] = {
      {3, false, false, false, {table_west, table_east, table_north}, {{0, 1, 2}}},
      {5, false, false, false, {table_west, table_east, table_north, table_south}, {{0, 1}, {2, 3}}},
      {2, true, true, true, {table_north}, {{0}}},
      {4, true, true, true, {table_west, table_east, table_north}, {{0, 1, 2}}},
      {6, true, true, true, {table_west, table_east, table_north, table_south}, {{0, 2}, {1, 3}}},
      {7, true, false, false, {table_west, table_east, table_north}, {{0, 1, 2}}},
      {8, true, false, false, {table_west, table_east, table_north, table_south}, {{0, 1}, {2, 3}}},
  };
  www.NumPermutationsAMOVA = 40;
  www.KeepNullDistrib = 1;
  www.PopSpecificFST = 1;
  www.PopSpecificFIS = 1;
  for (const bool sizes : {false, true}) {
    set_alleles(sizes);
    ASSERT_TRUE(table);
    for (const auto& c : cases) {
      SCOPED_TRACE("design " + std::to_string(c.design) + (sizes ? ", squared sizes" : ", different alleles"));
      samples.profile.GenotypicData = c.genotypic;
      samples.profile.GameticPhase = c.phase_known;
      www.IncludeIndividualLevel = c.individual_level;
      samples.flush_populations();
      for (const Individuals& p : c.pops) add_individuals(p);
      set_groups(c.groups);
      const TableOutcome by_matrix = run_with(nullptr);
      const TableOutcome by_table = run_with(&*table);
      EXPECT_EQ(by_matrix.design, c.design);
      EXPECT_EQ(by_table.design, c.design);
      EXPECT_NE(by_matrix.report.find("Va"), std::string::npos) << by_matrix.report;
      EXPECT_EQ(by_table.report, by_matrix.report);
      EXPECT_EQ(by_table.batch, by_matrix.batch);
      EXPECT_EQ(by_table.values, by_matrix.values);
      EXPECT_EQ(by_table.nulls, by_matrix.nulls);
      EXPECT_EQ(by_matrix.nulls[0].size(), 42u);  // the permutations did run
    }
  }
}

// The sums of several samples come from their pooled allele counts: the analysis keeps
// no table of the pairs of samples, and its pair sums hold no sum of two samples. The
// pairs of all gene copies and those of each group are the pairs written out.
TEST_F(AlleleTableAmova, TheSumsOfSeveralSamplesComeFromTheirPooledCounts) {
  set_alleles(false);
  ASSERT_TRUE(table);
  samples.profile.GenotypicData = 1;
  samples.profile.GameticPhase = 1;
  const std::vector<Individuals> pops{table_west, table_east, table_north, table_south};
  for (const Individuals& p : pops) add_individuals(p);
  set_groups({{0, 1}, {2, 3}});
  // The work arrays without the design part, kept for inspection.
  www.TaskNumber = 0;
  www.ComputePairwiseFST = 1;
  Amova a(www, structure, samples, dist, haplos, alleles, mantel, 0, 0, &result, &*table);
  a.initialize();
  EXPECT_EQ(a.population_matrix.dim, 0);
  a.fill_population_matrix();
  EXPECT_EQ(a.population_matrix.dim, 0);
  const PopulationPairSums pairs = pair_sums(a);
  EXPECT_TRUE(pairs.values.empty());

  // The copies of each sample, two per individual, and their pairs written out.
  std::vector<std::vector<int>> copies;
  for (const Individuals& p : pops) {
    copies.emplace_back();
    for (const auto& [first, second] : p) copies.back().insert(copies.back().end(), {first, second});
  }
  const auto pair_sum = [&](const std::vector<int>& members) {
    std::vector<int> pooled;
    for (const int m : members) pooled.insert(pooled.end(), copies[static_cast<std::size_t>(m)].begin(), copies[static_cast<std::size_t>(m)].end());
    double s = 0.0;
    for (std::size_t i = 0; i < pooled.size(); ++i)
      for (std::size_t j = i + 1; j < pooled.size(); ++j)
        s += table_text_distance(table_haplotypes[static_cast<std::size_t>(pooled[i])],
                                 table_haplotypes[static_cast<std::size_t>(pooled[j])], false);
    return s;
  };
  EXPECT_EQ(total_pair_sum(pairs), pair_sum({0, 1, 2, 3}));
  const std::vector<double> sizes{8.0, 6.0, 8.0, 8.0};
  GroupingSums sums;
  grouping_sums(pairs, sizes, {{0, 3}, {1, 2}}, sums);
  EXPECT_EQ(sums.within_group, (std::vector<double>{pair_sum({0, 3}) / 16.0, pair_sum({1, 2}) / 14.0}));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pairs.own_sum(p), pair_sum({p})) << p;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ran3.h"
#include "datatypes/dna_simulated_diversity.h"
#include "simulation/mutation_state.h"
#include "simulation/sim_test_support.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"

namespace {

// Rows of nucleotide codes as the simulator's alleles give them: 0 A, 1 G, 2 C, 3 T.
std::vector<char> rows_of(const std::vector<std::string>& sequences) {
  std::vector<char> rows;
  for (const std::string& s : sequences)
    for (char c : s) rows.push_back(static_cast<char>(std::string("AGCT").find(c)));
  return rows;
}

}  // namespace

TEST(DnaSimulatedDiversity, TalliesOfRows) {
  SimulationWork work;
  const std::vector<int> one_group(6, 0);
  const std::vector<char> rows = rows_of({"AAGT", "AGGT", "AAGT", "GAGC", "AGGT", "AAGT"});
  const SiteTallies t = tally_rows(rows, one_group, 4, work);
  EXPECT_EQ(t.segregating_sites, 3);
  EXPECT_EQ(t.num_haplotypes, 3);
  // Counts 3, 2, 1; pairs: 3*2*1 + 3*1*2 + 2*1*3 = 18 differences.
  EXPECT_EQ(t.differing_pairs, 18);
  // Equal rows in different groups are different haplotypes.
  EXPECT_EQ(tally_rows(rows, std::vector<int>{0, 0, 1, 0, 0, 0}, 4, work).num_haplotypes, 4);
  // Four nucleotides at one column: all 6 pairs differ.
  const SiteTallies four = tally_rows(rows_of({"AC", "GC", "CC", "TC"}), std::vector<int>(4, 0), 2, work);
  EXPECT_EQ(four.segregating_sites, 1);
  EXPECT_EQ(four.num_haplotypes, 4);
  EXPECT_EQ(four.differing_pairs, 6);
  const SiteTallies same = tally_rows(rows_of({"AAGT", "AAGT", "AAGT"}), std::vector<int>(3, 0), 4, work);
  EXPECT_EQ(same.segregating_sites, 0);
  EXPECT_EQ(same.num_haplotypes, 1);
  EXPECT_EQ(same.differing_pairs, 0);
  // No columns: the groups alone tell the haplotypes.
  EXPECT_EQ(tally_rows({}, std::vector<int>{0, 0, 0, 0, 0}, 0, work).num_haplotypes, 1);
  EXPECT_EQ(tally_rows({}, std::vector<int>{2, 0, 2, 1, 0}, 0, work).num_haplotypes, 3);
}

// The diversity from the branch mutations against a plain count over every site
// of the sequences read back from the genealogy.
TEST(DnaSimulatedDiversity, HitSitesGiveWhatEverySiteGives) {
  struct Case {
    long seed;
    int tips;
    int sites;
    double rate;
  };
  SimulationWork work;
  for (const Case& c : {Case{-11, 8, 50, 2.0}, Case{-12, 20, 500, 5.0}, Case{-13, 40, 1000, 0.5}, Case{-14, 3, 5, 10.0}}) {
    clear_site_hit_counts();
    long seed = c.seed;
    initialize_ran3(&seed);
    TTree tree;
    MutationSettings m;
    m.rate = c.rate;
    m.num_sites = c.sites;
    m.model = 2;
    simulate_neutral_sample(tree, c.tips, m);
    const SimulatedDiversity fast = simulated_diversity(tree, c.tips, work);

    const SimulatedSample s = read_simulated_sample(tree, 2);
    const auto& h = s.haplotypes;
    int segregating = 0;
    for (int site = 0; site < c.sites; ++site) {
      bool differs = false;
      for (const auto& x : h) differs = differs || x.definition[site] != h.front().definition[site];
      segregating += differs;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < h.size(); ++i)
      for (std::size_t j = 0; j < i; ++j) {
        int d = 0;
        for (int site = 0; site < c.sites; ++site) d += h[i].definition[site] != h[j].definition[site];
        sum += static_cast<double>(h[i].count) * h[j].count * d;
      }
    EXPECT_EQ(fast.num_haplotypes, static_cast<int>(h.size())) << c.seed;
    EXPECT_EQ(fast.segregating_sites, segregating) << c.seed;
    EXPECT_DOUBLE_EQ(fast.mean_pairwise_differences, sum / (c.tips * (c.tips - 1) / 2.0)) << c.seed;
    EXPECT_GT(segregating, 0) << c.seed;

    // The same replicate with only the root's sequence kept, on the same tree
    // renewed: the same values and the same draws after it.
    const double after = simtest::next_draw();
    clear_site_hit_counts();
    seed = c.seed;
    initialize_ran3(&seed);
    m.sequences = NodeSequences::root_only;
    simulate_neutral_sample(tree, c.tips, m);
    const SimulatedDiversity lean = simulated_diversity(tree, c.tips, work);
    EXPECT_EQ(lean.segregating_sites, fast.segregating_sites) << c.seed;
    EXPECT_EQ(lean.num_haplotypes, fast.num_haplotypes) << c.seed;
    EXPECT_EQ(lean.mean_pairwise_differences, fast.mean_pairwise_differences) << c.seed;
    EXPECT_EQ(simtest::next_draw(), after) << c.seed;
  }
  clear_site_hit_counts();
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ran3.h"
#include "datatypes/dna_simulated_diversity.h"
#include "simulation/mutation_state.h"
#include "simulation/my_int_vect.h"
#include "simulation/tree.h"
#include "stats/simulated_sample.h"

namespace {

// Alleles as the simulator writes them: 0 A, 1 G, 2 C, 3 T.
void set_sequence(myIntVect& s, const std::string& text) {
  s.resize(static_cast<int>(text.size()));
  for (int i = 0; i < static_cast<int>(text.size()); ++i)
    s[i] = static_cast<int>(std::string("AGCT").find(text[static_cast<std::size_t>(i)]));
}

}  // namespace

TEST(DnaSimulatedDiversity, SegregatingColumnsAndPairwiseDifferences) {
  myIntVect a, b, c;
  set_sequence(a, "AAGT");
  set_sequence(b, "AGGT");
  set_sequence(c, "GAGC");
  const std::vector<const myIntVect*> tips{&a, &b, &a, &c, &b, &a};
  const std::vector<int> all{0, 1, 2, 3};
  SimulationWork work;
  const SimulatedDiversity d = simulated_diversity(tips, all, 6.0, work);
  EXPECT_EQ(d.segregating_sites, 3);
  EXPECT_EQ(d.num_haplotypes, 3);
  // Counts 3, 2, 1; pairs: 3*2*1 + 3*1*2 + 2*1*3 = 18 differences over 15 pairs.
  EXPECT_DOUBLE_EQ(d.mean_pairwise_differences, 18.0 / 15.0);
  const std::vector<const myIntVect*> same{&a, &a, &a};
  EXPECT_EQ(simulated_diversity(same, all, 3.0, work).segregating_sites, 0);
  EXPECT_EQ(simulated_diversity(same, all, 3.0, work).num_haplotypes, 1);
}

// The shortcut over the sites the mutations hit against a plain count over every site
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
  }
  clear_site_hit_counts();
}

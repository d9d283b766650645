/*
 * Simulates small neutral samples on a tree and checks the haplotypes read back from its tips. The
 * ran3 generator and the site hit counts outlive a single simulation, so the tests clear the
 * counts and reseed before runs they compare. Two runs that start from one seed and agree on the
 * following draw have used the generator alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/message_log.h"
#include "core/ran3.h"
#include "simulation/mutation_state.h"
#include "simulation/sim_test_support.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"
#include "support/run_binary.h"

namespace {

MutationSettings nucleotides(double rate, int sites) {
  MutationSettings m;
  m.rate = rate;
  m.num_sites = sites;
  m.model = 2;
  return m;
}

}  // namespace

TEST(SimulatedSample, IdenticalTipsGiveOneHaplotype) {
  clear_site_hit_counts();
  TTree tree;
  simtest::seed_ran3(17);
  // At rate 0 no mutation falls, so all six tips keep the root's sequence and merge into one
  // haplotype of count 6.
  EXPECT_EQ(simulate_neutral_sample(tree, 6.0, nucleotides(0.0, 4)), 0);
  SimulatedSample s = read_simulated_sample(tree, 2);
  EXPECT_EQ(s.read, 1);
  EXPECT_EQ(s.sample_size, 6);
  ASSERT_EQ(s.haplotypes.size(), 1u);
  EXPECT_EQ(s.haplotypes[0].id, "1");
  EXPECT_EQ(s.haplotypes[0].definition.size(), 4u);
  EXPECT_EQ(s.haplotypes[0].definition.find_first_not_of("ACGT"), std::string::npos);
  EXPECT_EQ(s.haplotypes[0].count, 6);
  // The ancestral sequence written in the binary alphabet.
  std::string binary;
  // Without mutations node 0 can stand for any tip. State 1 becomes '1', every other state '0'.
  for (int site = 0; site < 4; ++site) binary += tree.node(0).sequence[site] == 1 ? '1' : '0';
  s = read_simulated_sample(tree, 1);
  EXPECT_EQ(s.haplotypes[0].definition, binary);
}

TEST(SimulatedSample, DrawsOnlyWhatTheGenealogyAndMutationsDraw) {
  clear_site_hit_counts();
  const MutationSettings m = nucleotides(3.0, 30);
  TTree simulated;
  simtest::seed_ran3(99);
  const auto mutations = simulate_neutral_sample(simulated, 12.0, m);
  // Taken right after the simulation, this draw marks where the generator stands; one draw more or
  // fewer in the replay would shift it.
  const double after = simtest::next_draw();

  clear_site_hit_counts();
  TTree direct;
  simtest::seed_ran3(99);
  reset_simulation_counters();
  direct.set_sample_size(12);
  direct.build_coalescent_tree();
  reset_simulation_counters();
  prepare_site_hit_counts(30);
  long cell = 1;
  // These arguments repeat by hand the rate, sites and model of `m`, so both must change together.
  EXPECT_EQ(direct.root()->assign_sequences(3.0, cell, 0, 30, 2, 0.0, 0.33), mutations);
  EXPECT_EQ(simtest::next_draw(), after);
  EXPECT_GT(mutations, 0);

  const SimulatedSample s = read_simulated_sample(simulated, 2);
  const SimulatedSample d = read_simulated_sample(direct, 2);
  // Stops here on a mismatch, since the loop indexes both lists by one counter.
  ASSERT_EQ(s.haplotypes.size(), d.haplotypes.size());
  int total = 0;
  for (size_t i = 0; i < s.haplotypes.size(); ++i) {
    EXPECT_EQ(s.haplotypes[i].id, d.haplotypes[i].id);
    EXPECT_EQ(s.haplotypes[i].definition, d.haplotypes[i].definition);
    EXPECT_EQ(s.haplotypes[i].definition.find_first_not_of("ACGT"), std::string::npos);
    total += s.haplotypes[i].count;
  }
  EXPECT_EQ(total, 12);
  EXPECT_EQ(s.haplotypes[0].id, "1");
}

// A simulation after one of another length, in either order, draws what it draws
// alone: the hit counts the first one leaves behind are set up afresh, without a word.
TEST(SimulatedSample, ASimulationAfterOneOfAnotherLengthDrawsAsAlone) {
  const auto tips = [](TTree& tree) {
    std::string all;
    for (const SimulatedHaplotype& h : read_simulated_sample(tree, 2).haplotypes)
      all += h.id + ":" + std::to_string(h.count) + ":" + h.definition + "\n";
    return all;
  };
  for (const auto& [before, sites] : {std::pair{10, 12}, std::pair{12, 10}}) {
    SCOPED_TRACE(sites);
    clear_site_hit_counts();
    TTree alone;
    simtest::seed_ran3(5);
    const auto placed = simulate_neutral_sample(alone, 8.0, nucleotides(2.0, sites));
    ASSERT_GT(placed, 0);

    simtest::LogCapture log;
    // Cleared before the first run but deliberately not between the two, so the second meets
    // counts of the other length, such as 10 sites before 12.
    clear_site_hit_counts();
    TTree first;
    ASSERT_GT(simulate_neutral_sample(first, 8.0, nucleotides(2.0, before)), 0);
    TTree after;
    // The first run moved the generator on, so it is reseeded to match the lone run.
    simtest::seed_ran3(5);
    EXPECT_EQ(simulate_neutral_sample(after, 8.0, nucleotides(2.0, sites)), placed);
    EXPECT_EQ(tips(after), tips(alone));
    EXPECT_EQ(log.text(), "");
  }
  clear_site_hit_counts();
}

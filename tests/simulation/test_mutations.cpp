#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "core/deviates.h"
#include "sim_test_support.h"
#include "simulation/gamma_rates.h"
#include "simulation/mutation_state.h"
#include "simulation/tree.h"

using simtest::next_draw;
using simtest::reference_draws;
using simtest::seed_ran3;

namespace {

// One replicate as the within-sample drivers run it: counters reset, a
// constant-size genealogy, hit counts readied, Poisson placement from the root.
std::int64_t simulate(TTree& tree, double rate, int sites, int model, double shape = 0.0,
                      double transition_share = 0.5) {
  reset_simulation_counters();
  tree.build_coalescent_tree();
  EXPECT_EQ(prepare_site_hit_counts(sites), 1);
  long seed = 1;
  return tree.root()->assign_sequences(rate, seed, 0, sites, model, shape, transition_share);
}

int segregating_sites(const TTree& tree) {
  const int n = tree.sample_size();
  int s = 0;
  for (int k = 0; k < tree.node(0).sequence.size(); ++k) {
    for (int i = 1; i < n; ++i) {
      if (tree.node(i).sequence[k] != tree.node(0).sequence[k]) {
        ++s;
        break;
      }
    }
  }
  return s;
}

double mean_pairwise_differences(const TTree& tree) {
  const int n = tree.sample_size();
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      for (int k = 0; k < tree.node(i).sequence.size(); ++k) sum += tree.node(i).sequence[k] != tree.node(j).sequence[k];
    }
  }
  return sum / (n * (n - 1) / 2.0);
}

// Mutations on the path from a tip up to the root.
std::int64_t mutations_above(const TNode* x) {
  std::int64_t m = 0;
  for (; x != nullptr; x = x->ancestor) m += x->num_mutations;
  return m;
}

struct MeanSe {
  double mean, se;
};
MeanSe moments(const std::vector<double>& v) {
  double s1 = 0, s2 = 0;
  for (double x : v) {
    s1 += x;
    s2 += x * x;
  }
  const double m = s1 / v.size();
  return {m, std::sqrt((s2 / v.size() - m * m) / v.size())};
}

class Mutations : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_site_hit_counts();
    clear_branch_work_list();
  }
  void TearDown() override {
    clear_site_hit_counts();
    clear_branch_work_list();
  }
};

}  // namespace

TEST_F(Mutations, SegregatingSitesMatchTheirCoalescentExpectation) {
  // Rate theta/2 per unit of branch length gives E[S] = theta a1 when every
  // mutation hits a new site (sequential placement on many sites).
  const int n = 10, sites = 300;
  const double theta = 5.0;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(31);
  std::vector<double> s;
  for (int r = 0; r < 5000; ++r) {
    const std::int64_t placed = simulate(tree, theta / 2, sites, kBinaryModel);
    const int seg = segregating_sites(tree);
    ASSERT_EQ(seg, placed);
    s.push_back(seg);
  }
  auto m = moments(s);
  EXPECT_NEAR(m.mean, theta * simtest::harmonic(n - 1, 1), 4 * m.se);
}

TEST_F(Mutations, MismatchMeanAfterSuddenExpansion) {
  // Pair coalescence time t ~ Exp(1) becomes min(t, T) + f (t - T)+ and is
  // then scaled by s: E[pairwise differences] = 2 rate s (1 - e^-T + f e^-T).
  const int n = 6, sites = 400;
  const double rate = 1.0, T = 0.5, f = 4.0;
  const long scale = 2;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(57);
  std::vector<double> pi;
  for (int r = 0; r < 6000; ++r) {
    reset_simulation_counters();
    tree.build_coalescent_tree();
    tree.apply_bottleneck(T, f);
    tree.scale_times(scale);
    ASSERT_EQ(prepare_site_hit_counts(sites), 1);
    long seed = 1;
    tree.root()->assign_sequences(rate, seed, 0, sites, kBinaryModel, 0.0, 0.5);
    pi.push_back(mean_pairwise_differences(tree));
  }
  auto m = moments(pi);
  EXPECT_NEAR(m.mean, 2 * rate * scale * (1 - std::exp(-T) + f * std::exp(-T)), 4 * m.se);
}

TEST_F(Mutations, RateZeroPlacesNothingAndDrawsOncePerBranch) {
  // Each branch still draws its Poisson deviate of mean 0; the nucleotide root
  // draws one value per site.
  const int n = 5, sites = 3;
  for (int model : {kBinaryModel, kNucleotideModel}) {
    TTree tree;
    ASSERT_EQ(tree.set_sample_size(n), 1);
    seed_ran3(17);
    tree.build_coalescent_tree();
    const int draws = 2 * n - 2 + (model == kNucleotideModel ? sites : 0);
    auto ref = reference_draws(17, 3 * (n - 1) + draws + 1);
    seed_ran3(17);
    tree.build_coalescent_tree();
    clear_site_hit_counts();
    ASSERT_EQ(prepare_site_hit_counts(sites), 1);
    long seed = 1;
    EXPECT_EQ(tree.root()->assign_sequences(0.0, seed, 0, sites, model, 0.0, 0.5), 0);
    EXPECT_EQ(next_draw(), ref.back()) << "model " << model;
    for (int i = 0; i < 2 * n - 1; ++i) {
      EXPECT_TRUE(tree.node(i).sequence == tree.root()->sequence);
      EXPECT_EQ(tree.node(i).sequence_length, sites);
    }
    for (int k = 0; k < sites; ++k) {
      const int a = tree.root()->sequence[k];
      if (model == kNucleotideModel) {
        EXPECT_EQ(a, static_cast<int>(4 * ref[static_cast<std::size_t>(3 * (n - 1) + k)]));
      } else {
        EXPECT_EQ(a, 0);
      }
    }
  }
}

TEST_F(Mutations, PlacementConsumesDrawsInGenealogyOrder) {
  // Replays one nucleotide placement on a small genealogy: root sites, then
  // for each node in preorder the left branch's Poisson count, the left
  // subtree, the right branch's count and the right subtree; each mutation
  // takes its site (sequential, then drawn) and its one or two model draws.
  const int n = 4, sites = 3;
  const double rate = 1.5, share = 0.6;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(2024);
  tree.build_coalescent_tree();
  reset_simulation_counters();
  ASSERT_EQ(prepare_site_hit_counts(sites), 1);
  long seed = 1;
  const std::int64_t placed = tree.root()->assign_sequences(rate, seed, 0, sites, kNucleotideModel, 0.0, share);
  const double after = next_draw();
  ASSERT_GT(placed, 3);  // the seed is chosen so that sites are also drawn

  seed_ran3(2024);
  for (int i = 0; i < 3 * (n - 1); ++i) next_draw();
  long s = 1;
  std::int64_t counter = 0, total = 0;
  PoissonDeviate poisson;
  std::vector<std::vector<int>> seq(static_cast<std::size_t>(2 * n - 1));
  const TNode* base = &tree.node(0);
  std::function<void(const TNode*, int)> visit = [&](const TNode* x, int m) {
    auto& q = seq[static_cast<std::size_t>(x - base)];
    if (x->ancestor == nullptr) {
      for (int k = 0; k < sites; ++k) q.push_back(static_cast<int>(4 * ran3(&s)));
    } else {
      q = seq[static_cast<std::size_t>(x->ancestor - base)];
    }
    for (int i = 0; i < m; ++i) {
      const int site = counter < sites ? static_cast<int>(counter) : static_cast<int>(ran3(&s) * sites);
      ++counter;
      int& a = q[static_cast<std::size_t>(site)];
      if (ran3(&s) < share) a ^= 1;
      else a = (a < 2 ? 2 : 0) + (ran3(&s) < 0.5 ? 0 : 1);
    }
    for (const TNode* c : {x->left, x->right}) {
      if (c == nullptr) continue;
      const int k = static_cast<int>(poisson.draw(static_cast<float>((x->time - c->time) * rate), &s));
      total += k;
      visit(c, k);
    }
  };
  visit(tree.root(), 0);
  EXPECT_EQ(placed, total);
  EXPECT_EQ(next_draw(), after);
  for (int i = 0; i < 2 * n - 1; ++i) {
    for (int k = 0; k < sites; ++k) EXPECT_EQ(tree.node(i).sequence[k], seq[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
  }
}

// Keeping only the root's sequence draws the same numbers, and the root's sequence
// with the branch mutations on a tip's path gives the sequence a full placement gives
// that tip; sites hit several times on one path are among the cases.
TEST_F(Mutations, BranchMutationsRebuildTheFullTipSequences) {
  const int n = 12, sites = 40;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(77);
  tree.build_coalescent_tree();
  auto place = [&](NodeSequences kept) {
    seed_ran3(5150);
    reset_simulation_counters();
    EXPECT_EQ(prepare_site_hit_counts(sites), 1);
    long seed = 1;
    return tree.root()->assign_sequences(8.0, seed, 0, sites, kNucleotideModel, 0.0, 0.5, kept);
  };
  const std::int64_t placed = place(NodeSequences::every_node);
  const double after = next_draw();
  std::vector<std::vector<int>> full;
  for (int i = 0; i < 2 * n - 1; ++i) {
    full.emplace_back();
    for (int k = 0; k < sites; ++k) full.back().push_back(tree.node(i).sequence[k]);
  }
  ASSERT_GT(placed, sites);  // more mutations than sites: some sites are hit again

  EXPECT_EQ(place(NodeSequences::root_only), placed);
  EXPECT_EQ(next_draw(), after);
  const TNode& root = *tree.root();
  for (int k = 0; k < sites; ++k) EXPECT_EQ(root.sequence[k], full.back()[static_cast<std::size_t>(k)]);
  for (int i = 0; i < 2 * n - 2; ++i) EXPECT_EQ(tree.node(i).sequence.size(), 0) << i;
  for (int i = 0; i < n; ++i) {
    std::vector<const TNode*> path;
    for (const TNode* x = &tree.node(i); x->ancestor != nullptr; x = x->ancestor) path.push_back(x);
    std::vector<int> rebuilt = full.back();
    for (auto x = path.rbegin(); x != path.rend(); ++x) {
      EXPECT_EQ(static_cast<std::int64_t>((*x)->branch_mutations.size()), (*x)->num_mutations);
      for (const SiteAllele& m : (*x)->branch_mutations) rebuilt[static_cast<std::size_t>(m.site)] = m.allele;
    }
    EXPECT_EQ(rebuilt, full[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(Mutations, SequentialSitesFollowThePreorderWalk) {
  const int n = 8, sites = 500;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(5);
  const std::int64_t placed = simulate(tree, 3.0, sites, kNewAlleleModel);
  ASSERT_GT(placed, 5);
  ASSERT_LT(placed, sites);
  // Sites 0 .. placed-1 are each hit once, and the block of every node comes
  // right after the blocks of the nodes before it in preorder.
  int next = 0;
  std::function<void(TNode*)> walk = [&](TNode* x) {
    for (int k = 0; k < sites; ++k) {
      const bool fresh = x->ancestor != nullptr && x->sequence[k] != x->ancestor->sequence[k];
      if (fresh) {
        EXPECT_EQ(k, next);
        EXPECT_EQ(x->sequence[k], 1);
        ++next;
      }
    }
    if (x->left) walk(x->left);
    if (x->right) walk(x->right);
  };
  walk(tree.root());
  EXPECT_EQ(next, placed);
  for (int k = 0; k < sites; ++k) EXPECT_EQ(site_hit_counts[k], k < placed ? 1 : 0);
}

TEST_F(Mutations, ModelAlphabets) {
  const int n = 12;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(88);
  for (int r = 0; r < 200; ++r) {
    // New alleles at one site: the mutations placed produce 1, 2, 3, ... in
    // their order of placement, whatever branch they fall on.
    clear_site_hit_counts();
    const std::int64_t placed = simulate(tree, 2.0, 1, kNewAlleleModel);
    std::int64_t seen = 0;
    std::function<void(TNode*)> walk = [&](TNode* x) {
      seen += x->num_mutations;
      if (x->num_mutations > 0) {
        EXPECT_EQ(x->sequence[0], seen);
      }
      if (x->left) walk(x->left);
      if (x->right) walk(x->right);
    };
    walk(tree.root());
    EXPECT_EQ(seen, placed);
    EXPECT_EQ(site_hit_counts[0], placed);

    // Transitions only: A/G and C/T never mix. Transversions only: every
    // mutation changes the class.
    for (double share : {1.0, 0.0}) {
      simulate(tree, 2.0, 1, kNucleotideModel, 0.0, share);
      const int root_class = tree.root()->sequence[0] / 2;
      for (int i = 0; i < n; ++i) {
        const int a = tree.node(i).sequence[0];
        ASSERT_TRUE(a >= 0 && a <= 3);
        const bool changed = a / 2 != root_class;
        EXPECT_EQ(changed, share == 0.0 && mutations_above(&tree.node(i)) % 2 == 1);
      }
    }
    // Binary alleles stay 0/1; stepwise alleles move one step per mutation.
    simulate(tree, 2.0, 1, kBinaryModel);
    for (int i = 0; i < n; ++i) EXPECT_EQ(tree.node(i).sequence[0], mutations_above(&tree.node(i)) % 2);
    simulate(tree, 2.0, 1, kStepwiseModel);
    for (int i = 0; i < n; ++i) {
      const std::int64_t m = mutations_above(&tree.node(i));
      const int a = tree.node(i).sequence[0];
      EXPECT_LE(std::abs(a), m);
      EXPECT_EQ((a + m) % 2, 0);
    }
  }
}

TEST_F(Mutations, BranchesOfLengthZeroReceiveNoMutation) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(7), 1);
  seed_ran3(3);
  reset_simulation_counters();
  tree.build_coalescent_tree();
  tree.apply_bottleneck(0.0, 0.0);  // every node at time 0
  ASSERT_EQ(prepare_site_hit_counts(10), 1);
  long seed = 1;
  EXPECT_EQ(tree.root()->assign_sequences(1e6, seed, 0, 10, kBinaryModel, 0.0, 0.5), 0);
}

TEST_F(Mutations, UnusableRatesAreRefusedWithoutDrawing) {
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(5), 1);
  seed_ran3(6);
  tree.build_coalescent_tree();
  for (double rate : std::vector<double>{NAN, INFINITY, 1e300}) {
    simtest::LogCapture log;
    clear_site_hit_counts();
    ASSERT_EQ(prepare_site_hit_counts(4), 1);
    auto ref = reference_draws(6, 1);
    seed_ran3(6);
    long seed = 1;
    EXPECT_EQ(tree.root()->assign_sequences(rate, seed, 0, 4, kBinaryModel, 0.0, 0.5), 0);
    EXPECT_EQ(tree.root()->assign_sequences_with_rates(rate, seed, 0, 4, kBinaryModel, 0.0, 0.5), 0);
    EXPECT_EQ(next_draw(), ref[0]);
    EXPECT_NE(log.text().find("\"TNode::assign_sequences()\" : numerical error"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("\"TNode::assign_sequences_with_rates()\" : numerical error"), std::string::npos);
  }
}

TEST(GammaRatesBuild, FixedRateSitesAndNormalisation) {
  GammaRates g;
  // a <= 0: the first (int)(n p + 1) sites take r0, the others 1.
  EXPECT_EQ(g.build(10, 0.0, 0.0, 0.5), 10);
  EXPECT_EQ(g.num_fixed_sites(), 6);
  for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(g.rate(k), k < 6 ? 0.0 : 0.25);
  EXPECT_EQ(g.build(0, 1.0, 1.0, 0.1), 0);
  EXPECT_EQ(g.size(), 0);
  // Gamma rates are positive and sum to 1; a rebuild redraws them in place.
  seed_ran3(12);
  ASSERT_EQ(g.build(50, 0.5, 1.0, 0.0), 50);
  double sum = 0;
  std::vector<double> first;
  for (int k = 0; k < 50; ++k) {
    EXPECT_GT(g.rate(k), 0.0);
    sum += g.rate(k);
    first.push_back(g.rate(k));
  }
  EXPECT_NEAR(sum, 1.0, 1e-12);
  ASSERT_EQ(g.rebuild(50, 0.5, 1.0, 0.0), 50);
  EXPECT_NE(g.rate(0), first[0]);
  EXPECT_EQ(g.shape(), 0.5);
  ASSERT_EQ(g.rebuild(20, 2.0, 1.0, 0.0), 20);
  EXPECT_EQ(g.shape(), 2.0);
}

TEST(GammaRatesBuild, UnusableRatesAreRefused) {
  simtest::LogCapture log;
  GammaRates g;
  EXPECT_EQ(g.build(10, NAN, 1.0, 0.0), 0);  // the deviate would never end
  EXPECT_EQ(g.size(), 0);
  EXPECT_EQ(g.build(4, -1.0, 0.0, 1.0), 0);  // every site at rate 0: nothing to normalise
  EXPECT_EQ(g.size(), 0);
  EXPECT_EQ(g.build(4, 0.0, -2.0, 0.2), 0);  // a negative rate is no share of the sites
  EXPECT_EQ(g.size(), 0);
  EXPECT_NE(log.text().find("\"GammaRates::build()\" : numerical error"), std::string::npos);
}

TEST_F(Mutations, SitesAreHitInProportionToTheirRates) {
  // Two-level rates: 4 sites at rate 3, 6 at rate 1 (shares 3/18 and 1/18).
  const int n = 10, sites = 10;
  const double shape = -1.0, r0 = 3.0, p = 0.3;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(404);
  for (bool from_last : {false, true}) {
    std::vector<double> hits(sites, 0.0);
    double total = 0;
    for (int r = 0; r < 3000; ++r) {
      reset_simulation_counters();
      tree.build_coalescent_tree();
      ASSERT_EQ(prepare_site_hit_counts(sites), 1);
      prepare_site_rates(sites, shape, r0, p);
      long seed = 1;
      if (from_last) tree.root()->assign_sequences_with_rates(2.0, seed, 0, sites, kBinaryModel, shape, 0.5);
      else tree.root()->assign_sequences(2.0, seed, 0, sites, kBinaryModel, shape, 0.5);
      for (int k = 0; k < sites; ++k) hits[static_cast<std::size_t>(k)] += site_hit_counts[k];
    }
    for (double h : hits) total += h;
    for (int k = 0; k < sites; ++k) {
      const double share = (k < 4 ? 3.0 : 1.0) / 18.0;
      const double se = std::sqrt(share * (1 - share) / total);
      EXPECT_NEAR(hits[static_cast<std::size_t>(k)] / total, share, 5 * se) << "site " << k << " " << from_last;
    }
  }
  // Sites of rate 0 are never hit.
  site_rates.build(sites, 0.0, 0.0, 0.5);
  for (int r = 0; r < 200; ++r) {
    reset_simulation_counters();
    tree.build_coalescent_tree();
    ASSERT_EQ(prepare_site_hit_counts(sites), 1);
    long seed = 1;
    tree.root()->assign_sequences(2.0, seed, 0, sites, kBinaryModel, shape, 0.5);
    tree.root()->assign_sequences_with_rates(2.0, seed, 0, sites, kBinaryModel, shape, 0.5);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(site_hit_counts[k], 0);
  }
}

TEST_F(Mutations, CollectionPlacementWithoutRatesDrawsUniformSites) {
  // The counter is not used as a site: the first mutation is not always on site 0.
  const int n = 10, sites = 5;
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(n), 1);
  seed_ran3(71);
  std::vector<double> hits(sites, 0.0);
  double total = 0;
  for (int r = 0; r < 2000; ++r) {
    reset_simulation_counters();
    tree.build_coalescent_tree();
    ASSERT_EQ(prepare_site_hit_counts(sites), 1);
    long seed = 1;
    total += tree.root()->assign_sequences_with_rates(0.5, seed, 0, sites, kBinaryModel, 0.0, 0.5);
    for (int k = 0; k < sites; ++k) hits[static_cast<std::size_t>(k)] += site_hit_counts[k];
  }
  for (int k = 0; k < sites; ++k) {
    EXPECT_NEAR(hits[static_cast<std::size_t>(k)] / total, 0.2, 5 * std::sqrt(0.16 / total));
  }
}

TEST_F(Mutations, HitCountsOfAnotherLengthStopThePlacement) {
  simtest::LogCapture log;
  ASSERT_EQ(prepare_site_hit_counts(3), 1);
  TTree tree;
  ASSERT_EQ(tree.set_sample_size(3), 1);
  seed_ran3(1);
  tree.build_coalescent_tree();
  long seed = 1;
  EXPECT_EQ(tree.root()->assign_sequences(5.0, seed, 0, 4, kBinaryModel, 0.0, 0.5), 0);
  EXPECT_NE(log.text().find("\"TNode::assign_sequences()\" : hits vector has a bad size "), std::string::npos);
}


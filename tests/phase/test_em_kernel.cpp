#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/ran3.h"
#include "phase/em_kernel.h"

namespace {

// Haplotypes of two biallelic loci: 0 AB, 1 Ab, 2 aB, 3 ab.
enum { AB, Ab, aB, ab };

EmPhenotype homozygote(double n, int h) { return EmPhenotype{n, 1, {EmGenotype{h, h}}}; }
EmPhenotype one_phase(double n, int h1, int h2) { return EmPhenotype{n, 0, {EmGenotype{h1, h2}}}; }

// Seven individuals of known phase (6 AB, 3 Ab, 3 aB, 2 ab copies) and three double
// heterozygotes. At p = (0.4, 0.2, 0.2, 0.2) a double heterozygote is AB/ab with
// probability 0.08 / (0.08 + 0.04) = 2/3, so the EM fixed point
// p_AB = (6 + 3 * 2/3) / 20, p_Ab = (3 + 3 * 1/3) / 20, ... gives back the same p.
std::vector<EmPhenotype> sample_with_double_heterozygotes() {
  return {homozygote(1, AB),  one_phase(2, AB, Ab), one_phase(2, AB, aB), one_phase(1, Ab, ab),
          one_phase(1, aB, ab), EmPhenotype{3, 0, {EmGenotype{AB, ab}, EmGenotype{Ab, aB}}}};
}

class EmKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    long seed = -12345;
    ran3(&seed);
  }
};

}  // namespace

TEST_F(EmKernel, DoubleHeterozygotesReachTheHandSolvedMaximum) {
  auto phenotypes = sample_with_double_heterozygotes();
  std::vector<double> f(4, 0.0);
  EmOptions o;
  o.gene_copies = 20;
  o.initial_conditions = 5;
  o.max_iterations = 10000;
  o.epsilon = 1e-12;
  const EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
  EXPECT_NEAR(f[AB], 0.4, 1e-8);
  EXPECT_NEAR(f[Ab], 0.2, 1e-8);
  EXPECT_NEAR(f[aB], 0.2, 1e-8);
  EXPECT_NEAR(f[ab], 0.2, 1e-8);
  // Phenotype probabilities 0.16 (x5 individuals), 0.08 (x2) and 0.24 (x3).
  EXPECT_NEAR(r.best_log_likelihood, 5 * std::log(0.16) + 2 * std::log(0.08) + 3 * std::log(0.24), 1e-8);
  EXPECT_EQ(r.distinct_maxima, 1);
  EXPECT_NEAR(phenotypes[5].genotypes[0].prob, 0.16, 1e-8);
  EXPECT_NEAR(phenotypes[5].exp_freq, 0.24, 1e-8);
}

TEST_F(EmKernel, KnownPhasesGiveTheCountedFrequenciesAfterOneIteration) {
  // 2 AB/AB, 1 AB/Ab, 1 ab/ab: 5 AB, 1 Ab, 2 ab of 8 copies; aB is in no genotype.
  std::vector<EmPhenotype> phenotypes = {homozygote(2, AB), one_phase(1, AB, Ab), homozygote(1, ab)};
  std::vector<double> f(4, 0.0);
  EmOptions o;
  o.gene_copies = 8;
  o.initial_conditions = 1;
  o.max_iterations = 1;
  const EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
  EXPECT_DOUBLE_EQ(f[AB], 5.0 / 8);
  EXPECT_DOUBLE_EQ(f[Ab], 1.0 / 8);
  EXPECT_DOUBLE_EQ(f[aB], 0.0);
  EXPECT_DOUBLE_EQ(f[ab], 2.0 / 8);
  EXPECT_EQ(r.distinct_maxima, 1);
}

TEST_F(EmKernel, IterationLimitEpsilonAndStop) {
  // Epsilon 0 never converges: every start runs to the limit, and with one iteration
  // the likelihood is that of the random start (not of the counted frequencies).
  std::vector<EmPhenotype> phenotypes = {homozygote(2, AB), homozygote(2, ab)};
  std::vector<double> f(2, 0.0);
  phenotypes[1].genotypes[0] = EmGenotype{1, 1};
  EmOptions o;
  o.gene_copies = 8;
  o.initial_conditions = 1;
  o.max_iterations = 1;
  o.epsilon = 0.0;
  EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
  EXPECT_DOUBLE_EQ(f[0], 0.5);
  EXPECT_LT(r.best_log_likelihood, 4 * std::log(0.25) - 1e-6);

  int starts = 0;
  o.initial_conditions = 10;
  o.max_iterations = 50;
  r = em_haplotype_frequencies(phenotypes, f, {}, o, [&starts] { return ++starts == 3; });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.best_log_likelihood, -1000.0);
  EXPECT_EQ(starts, 3);
}

TEST_F(EmKernel, EstimatedInbreedingFromHomozygoteExcess) {
  // 3 AA, 1 Aa, 1 aa at one locus with F estimated: p_A = 7/10, observed
  // heterozygosity 1/5, expected 0.42, so F = 1 - 0.2 / 0.42 = 11/21; at these values
  // the autozygous counts 33/18 (AA) and 11/14 (aa) give back F = (33/18 + 11/14) / 5
  // and p_A = (7 - 33/18) / (10 - 33/18 - 11/14).
  std::vector<EmPhenotype> phenotypes = {homozygote(3, 0), one_phase(1, 0, 1), homozygote(1, 1)};
  std::vector<double> f(2, 0.0);
  EmOptions o;
  o.gene_copies = 10;
  o.initial_conditions = 3;
  o.max_iterations = 100000;
  o.epsilon = 1e-14;
  o.inbreeding = 1;
  const EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
  EXPECT_TRUE(r.F_estimated);
  EXPECT_NEAR(f[0], 0.7, 1e-6);
  EXPECT_NEAR(r.F, 11.0 / 21.0, 1e-6);
}

TEST_F(EmKernel, InbreedingCountsEveryEntryOfAHomozygote) {
  // The sample above with its three AA individuals as three entries, as data list one
  // individual per entry: the same F = 11/21 and p_A = 0.7. With F fixed at 0.3 the
  // likelihood 3 ln(0.7 p^2 + 0.3 p) + ln(1.4 p q) + ln(0.7 q^2 + 0.3 q) is largest at
  // p_A = 0.709457 (a golden-section search, run once), lnL -4.877099.
  const std::vector<EmPhenotype> entries = {homozygote(1, 0), homozygote(1, 0), one_phase(1, 0, 1), homozygote(1, 0),
                                            homozygote(1, 1)};
  EmOptions o;
  o.gene_copies = 10;
  o.initial_conditions = 3;
  o.max_iterations = 100000;
  o.epsilon = 1e-14;
  o.inbreeding = 1;
  struct Case {
    double F;
    double p_A, expected_F, log_likelihood;
  } cases[] = {{0.0, 0.7, 11.0 / 21.0, 3 * std::log(0.6) + 2 * std::log(0.2)}, {0.3, 0.709457, 0.3, -4.877099}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    std::vector<EmPhenotype> phenotypes = entries;
    std::vector<double> f(2, 0.0);
    o.F = c.F;
    const EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
    EXPECT_NEAR(f[0] + f[1], 1.0, 1e-12);
    EXPECT_NEAR(f[0], c.p_A, 1e-6);
    EXPECT_NEAR(r.F, c.expected_F, 1e-6);
    EXPECT_NEAR(r.best_log_likelihood, c.log_likelihood, 1e-6);
  }
}

TEST_F(EmKernel, PhenotypesWithoutGenotypeAreLeftOutOfFrequenciesAndSampleSize) {
  // The known-phase sample above and two individuals without any genotype, whose four
  // gene copies are in the sample's 12: the frequencies and the likelihood are those of
  // the 8 copies kept, 2 ln(25/64) + ln(2 * 5/8 * 1/8) + ln(4/64).
  std::vector<EmPhenotype> phenotypes = {homozygote(2, AB), one_phase(1, AB, Ab), EmPhenotype{2, 0, {}},
                                         homozygote(1, ab)};
  std::vector<double> f(4, 0.0);
  EmOptions o;
  o.gene_copies = 12;
  o.initial_conditions = 1;
  o.max_iterations = 10;
  const EmResult r = em_haplotype_frequencies(phenotypes, f, {}, o, nullptr);
  EXPECT_DOUBLE_EQ(f[AB], 5.0 / 8);
  EXPECT_DOUBLE_EQ(f[Ab], 1.0 / 8);
  EXPECT_DOUBLE_EQ(f[ab], 2.0 / 8);
  EXPECT_NEAR(r.best_log_likelihood, 2 * std::log(25.0 / 64) + std::log(10.0 / 64) + std::log(4.0 / 64), 1e-12);

  // With F estimated, the individuals left out count neither: the inbreeding example
  // above with one more, left out, gives its F = 11/21 and p_A = 0.7.
  std::vector<EmPhenotype> inbred = {homozygote(3, 0), one_phase(1, 0, 1), EmPhenotype{1, 0, {}}, homozygote(1, 1)};
  std::vector<double> g(2, 0.0);
  o.gene_copies = 12;
  o.initial_conditions = 3;
  o.max_iterations = 100000;
  o.epsilon = 1e-14;
  o.inbreeding = 1;
  const EmResult ri = em_haplotype_frequencies(inbred, g, {}, o, nullptr);
  EXPECT_NEAR(g[0], 0.7, 1e-6);
  EXPECT_NEAR(ri.F, 11.0 / 21.0, 1e-6);
}

TEST_F(EmKernel, RandomLocusOrdersAreUniform) {
  // Every order of three loci, the natural one included, comes up about equally often
  // (6000 shuffles: 1000 each, s.d. 29).
  std::map<std::vector<int>, int> seen;
  for (int s = 0; s < 6000; ++s) {
    std::vector<int> order{0, 1, 2};
    shuffle_locus_order(order);
    ++seen[order];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 1000, 150) << order[0] << order[1] << order[2];

  // One draw per position from the last down to the second: the stream goes on after
  // L - 1 draws.
  long seed = -777;
  ran3(&seed);
  std::vector<double> draws(4);
  for (double& u : draws) u = ran3(&seed);
  seed = -777;
  ran3(&seed);
  std::vector<int> order{0, 1, 2, 3};
  shuffle_locus_order(order);
  EXPECT_EQ(ran3(&seed), draws[3]);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/message_log.h"
#include "support/run_binary.h"

#include "stats/ewens_probabilities.h"
#include "stats/fu_fs.h"
#include "stats/theta_k.h"

namespace {

BnumMat table_of(int n, int k) {
  BnumMat t;
  t.build(n, k);
  return t;
}

}  // namespace

TEST(EwensProbabilities, MatchStirlingNumberFormula) {
  // P(K = k) = |s(n, k)| theta^k / theta^(n rising), in exact arithmetic.
  const BnumMat t = table_of(80, 40);
  struct Case { int k, n; double theta, p_equal, p_fewer; };
  const Case cases[] = {{3, 10, 1.5, 0.29476759419262736379, 0.21256446045477447512},
                        {4, 10, 1.5, 0.27285419872770602536, 0.50733205464740183891},
                        {10, 50, 5.0, 0.10317758641084003101, 0.13592994491647483223},
                        {2, 20, 0.3, 0.39090544469308350138, 0.36728121984746114224},
                        {25, 60, 12.0, 0.07609385545232814872, 0.77887672802153279676}};
  for (const Case& c : cases) {
    EXPECT_NEAR(ewens_prob_k_alleles(t, c.k, c.n, c.theta) / c.p_equal, 1.0, 1e-9) << c.k;
    EXPECT_NEAR(static_cast<double>(ewens_prob_fewer_alleles(t, c.k, c.n, c.theta)) / c.p_fewer,
                1.0, 1e-9)
        << c.k;
  }
}

TEST(EwensProbabilities, SpecialValues) {
  const BnumMat t = table_of(30, 30);
  EXPECT_EQ(ewens_prob_fewer_alleles(t, 1, 20, 2.0), 0.0L);
  EXPECT_EQ(ewens_prob_k_alleles(t, 20, 20, 2.0), 0.0);  // k >= n
  EXPECT_EQ(ewens_prob_k_alleles(t, 1, 20, 0.0), 1.0);
  EXPECT_EQ(ewens_prob_k_alleles(t, 2, 20, 0.0), 0.0);
  EXPECT_EQ(ewens_prob_k_alleles(t, 2, 20, 10001.0), 0.0);
  for (double theta : {0.01, 1.0, 50.0, 900.0}) {
    const long double p = ewens_prob_fewer_alleles(t, 15, 25, theta);
    EXPECT_GE(p, 0.0L);
    EXPECT_LE(p, 1.0L);
  }
}

TEST(EwensProbabilities, ExpectedNumberOfAlleles) {
  // E(k) = theta (psi(theta + n) - psi(theta)).
  EXPECT_NEAR(calc_exp_no_alleles(2.0, 10), 4.0397546897546897547, 1e-14);
  EXPECT_NEAR(calc_exp_no_alleles(0.35, 7), 1.7136714825111502767, 1e-14);
  EXPECT_EQ(calc_exp_no_alleles(0.0, 10), 1.0);
  EXPECT_EQ(calc_exp_no_alleles(2.0, 0), 0.0);
}

TEST(ThetaK, EstimateAndInterval) {
  // theta solves E(K) = k; the bounds solve P(K < k) = 0.025 and P(K <= k) = 0.975.
  struct Case { int n, k; double theta, low, high; };
  const Case cases[] = {{10, 4, 1.95635790111585, 0.59815338275911, 6.12748659212964},
                        {30, 8, 3.22591079902488, 1.40937247292551, 7.0407203686898}};
  for (const Case& c : cases) {
    BnumMat t = table_of(200, 80);
    int ready = 1;
    const ThetaK r = calc_theta_k(t, ready, c.n, c.k, 0.05);
    EXPECT_NEAR(r.theta, c.theta, 1e-6) << c.n;
    EXPECT_NEAR(r.low, c.low, 1e-6) << c.n;
    EXPECT_NEAR(r.high, c.high, 1e-6) << c.n;
    ASSERT_TRUE(r.exp_num_alleles);
    EXPECT_NEAR(*r.exp_num_alleles, c.k, 1e-6);
  }
}

TEST(ThetaK, SpecialSamples) {
  BnumMat t;
  int ready = 1;
  ThetaK r = calc_theta_k(t, ready, 2, 1, 0.05);
  EXPECT_EQ(r.theta, 0.0);
  EXPECT_EQ(r.low, 0.0);
  EXPECT_EQ(r.high, 0.0);
  EXPECT_FALSE(r.exp_num_alleles);
  // Too large a sample: estimate computed, interval unbounded.
  r = calc_theta_k(t, ready, 5000, 10, 0.05);
  EXPECT_NEAR(calc_exp_no_alleles(r.theta, 5000), 10.0, 1e-5);
  EXPECT_EQ(r.low, 0.0);
  EXPECT_EQ(r.high, 100000000.0);
  EXPECT_EQ(ready, 0);
}

TEST(FuFs, PublishedDefinition) {
  // Fs = ln(S' / (1 - S')), S' = P(K >= k | theta(pi)).
  struct Case { double n; int k; double theta, fs; };
  const Case cases[] = {{10, 6, 2.0, -1.8325624002274957918},
                        {20, 3, 4.0, 6.3663201299385804448},
                        {15, 10, 1.2, -9.1859546993748642167}};
  for (const Case& c : cases) {
    BnumMat t;
    int ready = 1;
    const FuFs r = fu_fs(t, ready, c.theta, c.k, c.n, false);
    EXPECT_EQ(r.computed, 1);
    ASSERT_TRUE(r.fs);
    EXPECT_NEAR(*r.fs, c.fs, 1e-9 * std::fabs(c.fs)) << c.k;
  }
}

TEST(FuFs, KeepsItsPrecisionFarInTheUpperTail) {
  // S' = P(K >= k) summed in exact arithmetic (Stirling numbers of the first kind) or,
  // for the two large samples, from K as a sum of independent Bernoulli(theta / (theta
  // + j)) in 80-digit decimals. 1 - P(K < k) in double precision loses these S' values.
  struct Case { double n; int k; double theta, s, fs; };
  const Case cases[] = {
      {433, 146, 2.951875374, 7.5616292730685799643e-122, -278.89229466599091513},  // influenza HA
      {50, 30, 3.0, 3.3735547756069714482e-13, -28.717639190942803612},
      {20, 8, 3.0, 0.29903201368053988154, -0.85191158057836874527},
      {1000, 500, 2.0, 0, -1827.0943320756037521},  // S' = 3.18e-794, below the double range
      {4000, 990, 315.0, 1.5703344864202660249e-12, -27.179732470583078643},  // tail past 1000 columns
  };
  for (const Case& c : cases) {
    BnumMat t;
    int ready = 1;
    const FuFs r = fu_fs(t, ready, c.theta, c.k, c.n, false);
    EXPECT_EQ(r.computed, 1) << c.n;
    ASSERT_TRUE(r.fs);
    EXPECT_NEAR(*r.fs, c.fs, 1e-9 * std::fabs(c.fs)) << c.n;
    if (c.s > 0) {
      const double s = static_cast<double>(std::exp(ewens_log_prob_at_least(t, c.k, static_cast<int>(c.n), c.theta)));
      EXPECT_NEAR(s / c.s, 1.0, 1e-9) << c.n;
    }
  }
}

TEST(FuFs, KeepsItsPrecisionFarInTheLowerTail) {
  // 1 - S' = P(K < k) summed in exact arithmetic (integer Stirling numbers of the first
  // kind, 80-digit decimals) at the double value of theta. One sample of 50 copies, two
  // haplotypes of 25 copies d differences apart: pi = 625 d / 1225 for d = 30, 40, 60.
  // 1 - P(K < k) in double precision rounds these S' to 1 (1 - S' = 4e-15 to 1e-22).
  struct Case { double n; int k; double theta, fs; };
  const Case cases[] = {
      {50, 2, 625.0 * 30 / 1225, 33.137334347756482865},
      {50, 2, 625.0 * 40 / 1225, 39.784638603846753510},
      {50, 2, 625.0 * 60 / 1225, 50.649890877893451035},
      {50, 5, 40.0, 45.217146769093532412},
      {100, 3, 60.0, 96.905446920184260649},  // 1 - S' = 8.2e-43
      {20, 2, 12.0, 18.765124863367788982},
  };
  for (const Case& c : cases) {
    BnumMat t;
    int ready = 1;
    const FuFs r = fu_fs(t, ready, c.theta, c.k, c.n, false);
    EXPECT_EQ(r.computed, 1) << c.theta;
    ASSERT_TRUE(r.fs);
    EXPECT_NEAR(*r.fs, c.fs, 1e-9 * c.fs) << c.theta;
  }
}

TEST(FuFs, NoUpperTailGivesTheLowestValue) {
  // More alleles than gene copies: P(K >= k) is 0 and Fs takes the lowest value.
  BnumMat t;
  int ready = 1;
  const FuFs r = fu_fs(t, ready, 2.0, 11, 10, false);
  EXPECT_EQ(r.computed, 0);
  EXPECT_EQ(*r.fs, -3.4028234663852886e38);
}

TEST(FuFs, CasesWithoutAValue) {
  BnumMat t;
  int ready = 1;
  FuFs r = fu_fs(t, ready, 0.0, 3, 10, false);  // no diversity
  EXPECT_EQ(r.computed, 0);
  EXPECT_EQ(*r.fs, 3.4028234663852886e38);
  r = fu_fs(t, ready, 2.0, 1, 10, false);  // one allele: S' = 1
  EXPECT_EQ(r.computed, 0);
  EXPECT_EQ(*r.fs, 3.4028234663852886e38);
  r = fu_fs(t, ready, 20000.0, 3, 10, false);
  EXPECT_EQ(*r.fs, 3.4028234663852886e38);
  r = fu_fs(t, ready, 2.0, 3, 5000, false);  // too large: Fs unchanged
  EXPECT_EQ(r.computed, 0);
  EXPECT_FALSE(r.fs);
  EXPECT_EQ(ready, 0);
}

TEST(FuFs, WarningsOnlyForTheObservedSample) {
  zeltest::TempDir dir;
  const std::string log_name = (dir.path() / "log.txt").string();
  message_log.open(log_name.c_str(), false);
  BnumMat t;
  int ready = 1;
  fu_fs(t, ready, 0.0, 3, 10, false);
  fu_fs(t, ready, 2.0, 3, 5000, false);
  fu_fs(t, ready, 0.0, 3, 10, true);
  fu_fs(t, ready, 2.0, 3, 5000, true);
  message_log.close();
  const std::string log = zeltest::read_file(log_name);
  EXPECT_NE(log.find("\"PopulDNA::Fu_Fs()\" : No molecular diversity within a sample while "
                     "performing Fu's test"),
            std::string::npos);
  EXPECT_NE(log.find("\"PopulDNA::Fu_Fs()\" : too many alleles, or too large sample "),
            std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(EwensProbabilities, LogTableMatchesTheTable) {
  const BnumMat t = table_of(300, 120);
  for (int i = 1; i <= 300; i += 7)
    for (int j = 1; j <= std::min(i, 120); j += 3)
      ASSERT_NEAR(std::exp(t.log_value(i, j)) / t(i, j), 1.0, 1e-11) << i << "," << j;
  EXPECT_EQ(t.log_value(3, 4), -INFINITY);
}

TEST(EwensProbabilities, ManyAllelesInALargeSample) {
  // n = 3000, theta = 400: about 856 alleles expected, where the normalised
  // Stirling numbers exceed the double range. The distribution must still sum
  // to 1 and have the mean sum theta / (theta + i).
  const int n = 3000;
  const double theta = 400.0;
  const BnumMat t = table_of(n + 10, 1000);
  ASSERT_TRUE(std::isinf(t(n, 900)));
  double total = 0.0;
  double mean = 0.0;
  for (int k = 1; k < 1000; ++k) {
    const double p = ewens_prob_k_alleles(t, k, n, theta);
    ASSERT_TRUE(std::isfinite(p)) << k;
    total += p;
    mean += k * p;
  }
  EXPECT_NEAR(total, 1.0, 1e-9);
  EXPECT_NEAR(mean / calc_exp_no_alleles(theta, n), 1.0, 1e-9);
  double below = 0.0;
  for (int k = 1; k < 850; ++k) below += ewens_prob_k_alleles(t, k, n, theta);
  EXPECT_NEAR(static_cast<double>(ewens_prob_fewer_alleles(t, 850, n, theta)), below, 1e-9);
}

TEST(FuFs, ManyAllelesInALargeSample) {
  // k at its expectation under theta: P(K >= k) is near one half, Fs near 0.
  BnumMat t;
  int ready = 1;
  const double theta = 350.0;
  const int k = static_cast<int>(calc_exp_no_alleles(theta, 2000) + 0.5);
  const FuFs r = fu_fs(t, ready, theta, k, 2000, false);
  EXPECT_EQ(r.computed, 1);
  EXPECT_LT(std::fabs(*r.fs), 0.3);
}

/*
 * Checks the Ewens-Watterson and Slatkin neutrality tests from a single class-size draw up to the
 * printed report. A table built for n genes and k alleles feeds the draws, a simulated sample
 * takes k - 1 of them and gives the last class the rest, and neutrality_tests compares the
 * simulated homozygosities with the observed one. The random source is passed in as a callable, so
 * a test can script the deviates, count them, or look at where ran3 stands afterwards. Reference
 * values come from small samples worked by hand, from shares computed on the log scale, or from a
 * sum over all partitions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/ran3.h"
#include "stats/ewens_watterson.h"

namespace {

// Deterministic uniform deviates, cycled.
struct Uniforms {
  // Must not be empty, because the index is taken modulo its size.
  std::vector<double> values;
  size_t next = 0;
  // Counts the deviates consumed. Tests wrap the object in a lambda by reference, since a copy
  // would keep its own count and leave this one at 0.
  int calls = 0;
  double operator()() {
    ++calls;
    return values[next++ % values.size()];
  }
};

BnumMat built_table(int n, int k) {
  BnumMat t;
  t.build(n, k);
  return t;
}

const std::string d45(45, '-');
const std::string d60(60, '-');
// 62 is the width of the five-column header it underlines: 10 + 12 + 12 + 16 + 12 characters.
const std::string d62(62, '-');

}  // namespace

TEST(EwensClassSize, DrawFollowsEwensConfigurationProbabilities) {
  // n = 4 genes in k = 2 classes: configurations {1,3} and {2,2} have weights
  // n!/(prod i^a_i a_i!) = 8 and 3, so a class picked at random has size 1, 2, 3
  // with probabilities 4/11, 3/11, 4/11: the u thresholds are 4/11 and 7/11.
  const BnumMat t = built_table(10, 10);
  // The 1e-9 offsets put u just below and just above each cumulative threshold, so a small shift
  // of either boundary changes a drawn size. The largest size is n - k + 1 = 3, which leaves one
  // gene for the other class.
  struct Case { double u; int size; };
  const Case cases[] = {{0.01, 1}, {4.0 / 11 - 1e-9, 1}, {4.0 / 11 + 1e-9, 2},
                        {7.0 / 11 - 1e-9, 2}, {7.0 / 11 + 1e-9, 3}, {0.999, 3}};
  for (const Case& c : cases) EXPECT_EQ(draw_ewens_class_size(t, 2, 4, c.u), c.size) << c.u;
  EXPECT_EQ(draw_ewens_class_size(t, 5, 5, 0.7), 1);  // n = k
  EXPECT_EQ(draw_ewens_class_size(t, 3, 2, 0.7), 0);  // n < k
  EXPECT_EQ(draw_ewens_class_size(t, 2, 4, 0.0), 0);  // no target
}

TEST(EwensClassSize, SlatkinStatistic) {
  const std::vector<int> sizes{1, 2, 2, 5};
  // Minus the sum of the log sizes: singletons add ln 1 = 0, so only 2, 2 and 5 count and the
  // value is -ln 20.
  EXPECT_NEAR(slatkin_statistic(sizes, 10), -(2 * std::log(2.0) + std::log(5.0)), 1e-15);
  EXPECT_EQ(slatkin_statistic(std::vector<int>{1, 1, 0, 12}, 10), 0.0);  // sizes 0 and 12 ignored
}

TEST(EwensSimulation, DrawsKMinusOneDeviatesPerSample) {
  const BnumMat t = built_table(30, 10);
  Uniforms u{{0.1, 0.5, 0.9, 0.3}};
  std::vector<MeanSdAccumulator> acc(4);
  EwensCounters counters;
  // Four non-empty classes of 20 genes have a sum of squares of at most 17 x 17 + 3 = 292, below
  // the 400 passed in, so this one sample must be counted as at most the observed.
  simulate_ewens_samples(t, 4, 20, 400, 0.0, true, acc, counters, [&] { return u(); });
  EXPECT_EQ(u.calls, 3);
  double total = 0;
  for (const MeanSdAccumulator& a : acc) total += a.sum;
  EXPECT_EQ(total, 20.0);  // the last class takes the remaining genes
  EXPECT_EQ(counters.f_at_most_observed, 1);
}

// The only split of 3 genes into 2 classes is {2,1}, so F is (4 + 1) / 9 whatever the deviates
// are, and the P-values and means can be given exactly.
TEST(EwensWatterson, TwoAllelesInThreeGenesAlwaysGiveFiveNinths) {
  BnumMat t;
  int ready = 1;
  const std::vector<double> values{2, 1};
  EwensTestInput in;
  in.project_path = "p.zep";
  in.sample_name = "pop1";
  in.n = 3;
  in.values = values;
  in.num_simulations = 10;
  // Sizes 1 and 2 are equally likely for the first class, with the threshold at 0.5. Alternating
  // 0.25 and 0.75 therefore draws 1, 2, 1, 2 and so on, and the second class gets 2, 1, 2, 1.
  Uniforms u{{0.25, 0.75}};
  int ticks = 0;
  std::ostringstream out, batch;
  const EwensTestResult r =
      neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, [&] { ++ticks; return false; });
  // The stop callback is polled at intervals, not once per simulation: ten simulations give a
  // single call.
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(u.calls, 10);
  EXPECT_NEAR(*r.ewens_mean_f, 5.0 / 9, 1e-15);
  EXPECT_EQ(*r.ewens_p, 1.0);  // every simulated F ties with the observed one
  EXPECT_EQ(*r.slatkin_p, 1.0);
  EXPECT_NEAR(*r.slatkin_obs_stat, -std::log(2.0), 1e-15);
  EXPECT_NEAR(*r.list_sum_sq_freq, 5.0 / 9, 1e-15);
  // Sizes 1 and 2 five times each at both ranks: mean 1.5, s.d. sqrt(2.5 / 9).
  const std::string expected =
      "Original haplotype definition was used for the tests\n\n"
      "No. of genes in sample                 :           3\n"
      "No. of haplotypes in sample            :           2\n"
      "Observed F value                       :     0.55556\n"
      "Expected F value                       :     0.55556\n"
      "No. of simulated samples               :          10\n"
      "Ewens-Watterson test:\n"
      "Pr(rand F &lt;= obs F)                    :     1.00000\n"
      "Slatkin's Exact test P-value           :     1.00000\n"
      "\n" + d45 + "\nObserved haplotype frequencies\n" + d45 + "\n" +
      "     All.#  Rel. freq.      Abs. Freq.\n" + d45 + "\n" +
      "         1   0.6666667          2.0000\n"
      "         2   0.3333333          1.0000\n" + d45 + "\n" +
      "     Total   1.0000000          3.0000\n" + d45 + "\n\n" +
      "\n" + d62 + "\nExpected haplotype frequencies under the infinite-allele model\n"
      "as predicted by Ewens' (1972) sampling distribution\n" + d62 + "\n" +
      "     All.#  Rel. freq.        s.d.      Abs. Freq.        s.d.\n" + d62 + "\n" +
      "         1   0.5000000   0.1756821          1.5000      0.5270\n"
      "         2   0.5000000   0.1756821          1.5000      0.5270\n" + d62 + "\n\n";
  // The whole text is compared, so column widths, blank lines and the HTML-escaped comparison sign
  // are part of what is fixed here.
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(batch.str(), "\"p.zep\"\t\"pop1\"\t3\t2\t0.55556\t0.55556\t1.00000\t1.00000\n");
}

// One input, table and ready flag pass through all the cases, and each block changes just the
// fields it needs. Reordering the blocks would change the settings that later ones inherit.
TEST(EwensWatterson, TestsThatCannotRun) {
  BnumMat t;
  int ready = 1;
  Uniforms u{{0.5}};
  auto never = [] { return false; };
  EwensTestInput in;
  in.project_path = "p.zep";
  in.sample_name = "s";
  in.num_simulations = 100;
  // With both flags on, the report and the batch row also give the original allele count, here 4.
  in.real_haplotypes = true;
  in.haplotypic = true;
  in.original_haplotypes = 4;

  const std::vector<double> distinct{1, 1, 1};
  in.n = 3;
  in.values = distinct;
  std::ostringstream out, batch;
  EwensTestResult r = neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, never);
  EXPECT_EQ(out.str(),
            "No. of genes in sample   : 3\nNo. of original alleles in sample      :4\n"
            "No. of alleles in sample : 3\n\nThe test is impossible because all gene copies are "
            "different\n" + d60 + "\n\n");
  EXPECT_EQ(batch.str(), "\"p.zep\"\t\"s\"\t3.00000\t4\t3\tEwens-Watterson test is impossible "
                         "because all gene copies are different\n");
  EXPECT_FALSE(r.ewens_p);
  EXPECT_FALSE(r.list_sum_sq_freq);

  const std::vector<double> single{5};
  in.n = 5;
  in.values = single;
  // Turning this off drops the original allele count from the text and its column from the batch
  // row.
  in.haplotypic = false;
  // The streams accumulate, so they are emptied before a case that compares their whole content.
  out.str("");
  batch.str("");
  neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, never);
  EXPECT_EQ(out.str(),
            "No. of genes in sample   : 5\nNo. of alleles in sample : 1\n\nThe test is impossible "
            "because there is only one allele in \nthe sample\n" + d60 + "\n\n");
  EXPECT_EQ(batch.str(), "\"p.zep\"\t\"s\"\t5.00000\t1\tEwens-Watterson test is impossible "
                         "because there is only one allele in the sample\n");

  // No simulations: the observed values are computed, nothing is written.
  const std::vector<double> two{3, 2};
  in.values = two;
  in.num_simulations = 0;
  out.str("");
  batch.str("");
  r = neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, never);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(batch.str(), "");
  // n is still 5 from the case before: (9 + 4) / 25.
  EXPECT_NEAR(*r.list_sum_sq_freq, 13.0 / 25, 1e-15);
  EXPECT_FALSE(r.ewens_p);
  // Neither the two impossible samples nor the run without simulations may consume a deviate,
  // which would shift the random sequence for whatever runs next.
  EXPECT_EQ(u.calls, 0);

  // The stop flag ends the simulations without output.
  in.num_simulations = 1000;
  r = neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, [] { return true; });
  // Two alleles need one deviate per simulation, so the poll comes after the first simulated
  // sample has been drawn.
  EXPECT_EQ(u.calls, 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(r.ewens_p);

  // Too large a sample for the table.
  std::vector<double> big{4004, 996};
  in.n = 5000;
  in.values = big;
  r = neutrality_tests(in, t, ready, out, &batch, [&] { return u(); }, never);
  EXPECT_EQ(out.str(), "Watterson F-test of selective neutrality is not possible with more than "
                       "1000 alleles or \nwith more than 5000 gene copies\n");
  EXPECT_EQ(ready, 0);
}

TEST(MeanSdAccumulator, FinishAndPrint) {
  MeanSdAccumulator a;
  for (double x : {1.0, 2.0, 4.0}) a.add(x);
  // The first argument is the number of values, the second the gene count. The squared deviations
  // add up to 21 - 49/3 = 14/3, and dividing by 3 - 1 gives the variance 7/3.
  EXPECT_EQ(a.finish(3, 10), 10);
  EXPECT_NEAR(a.mean, 7.0 / 3, 1e-15);
  EXPECT_NEAR(a.sd, std::sqrt(7.0 / 3), 1e-15);
  // After finish, sum no longer holds the total 7 but the mean as a relative frequency, (7/3) /
  // 10.
  EXPECT_NEAR(a.sum, 0.7 / 3, 1e-15);
  std::ostringstream os;
  a.print(os);
  EXPECT_EQ(os.str(), "   0.2333333   0.1527525          2.3333      1.5275\n");
  MeanSdAccumulator b;
  b.add(3);
  // A gene count of 0 gives zeros instead of a division by zero, although a value was added.
  EXPECT_EQ(b.finish(1, 0), 0);
  EXPECT_EQ(b.sum, 0.0);
  EXPECT_EQ(b.mean, 0.0);
}

TEST(EwensClassSize, DrawBeyondTheDoubleRange) {
  // B(3000, 900) overflows: the class sizes still follow B(n - j, k - 1) / (j B(n, k)),
  // whose shares add up to 1.
  const BnumMat t = built_table(3010, 1000);
  const int n = 3000, k = 900;
  ASSERT_TRUE(std::isinf(t(n, k)));
  double share = 0.0;
  int median = 0;
  // j stops at 2101, because the other 899 classes need at least one gene each.
  for (int j = 1; j <= n - k + 1; ++j) {
    share += std::exp(t.log_value(n - j, k - 1) - std::log(static_cast<double>(j)) - t.log_value(n, k));
    // The first size at which the cumulative share reaches one half is what u = 0.5 must draw.
    if (median == 0 && share >= 0.5) median = j;
  }
  EXPECT_NEAR(share, 1.0, 1e-9);
  EXPECT_EQ(draw_ewens_class_size(t, k, n, 0.5), median);
  EXPECT_EQ(draw_ewens_class_size(t, k, n, 1e-12), 1);
  EXPECT_LE(draw_ewens_class_size(t, k, n, 0.999999), n - k + 1);
}

TEST(EwensWatterson, DrawsKMinusOneRan3DeviatesPerSimulation) {
  auto draw = [] {
    // A positive seed makes ran3 continue its internal sequence, so a fresh cell in each call does
    // not restart it.
    long cell = 1;
    return ran3(&cell);
  };
  long s = -4321;
  ran3(&s);
  std::vector<double> reference;
  // Indexes 0 to 99 are the deviates the simulations should use; index 100 is the one that must
  // come next.
  for (int i = 0; i < 101; ++i) reference.push_back(draw());

  // Assigned again because ran3 takes the seed by pointer and can change it.
  s = -4321;
  ran3(&s);
  BnumMat t;
  int ready = 1;
  const std::vector<double> values{5, 3, 2};
  EwensTestInput in;
  in.n = 10;
  in.values = values;
  in.num_simulations = 50;
  std::ostringstream out;
  neutrality_tests(in, t, ready, out, nullptr, draw, [] { return false; });
  EXPECT_EQ(draw(), reference[100]);  // 50 simulations of 3 classes: 100 draws
}

namespace {

// Partitions of `n` into exactly `k` parts, as lists of class sizes.
void partitions(int n, int k, int largest, std::vector<int>& parts,
                const std::function<void(const std::vector<int>&)>& visit) {
  if (k == 0) {
    // With one part left the loop below admits just s = n, so the remainder is 0 here unless the
    // first call already had k = 0.
    if (n == 0) visit(parts);
    return;
  }
  // Parts never increase, so each partition is visited once. The upper bound leaves one for each
  // remaining part, and the loop ends when k parts of size s cannot reach n. For n = 4, k = 2 it
  // takes 3 and 2, giving {3,1} and {2,2}.
  for (int s = std::min(largest, n - k + 1); s >= 1 && s * k >= n; --s) {
    parts.push_back(s);
    partitions(n - s, k - 1, s, parts, visit);
    parts.pop_back();
  }
}

}  // namespace

TEST(EwensWatterson, TiesWithTheObservedHomozygosityCount) {
  // n = 50 copies in k = 39 alleles: counts 3,3,3,3,2,2,2 and 32 singletons.
  // Given k, Ewens' formula weighs a configuration with a_i classes of size i by
  // 1 / prod(i^a_i a_i!); the exact P(F <= F_obs) sums these over all partitions.
  const int n = 50, k = 39;
  std::vector<double> values{3, 3, 3, 3, 2, 2, 2};
  // Fills the 7 listed counts up to 39 with singletons: 12 + 6 + 32 = 50 copies.
  values.resize(k, 1.0);
  const long observed = 4 * 9 + 3 * 4 + 32;
  double total = 0.0, at_most = 0.0;
  std::vector<int> parts;
  partitions(n, k, n, parts, [&](const std::vector<int>& sizes) {
    std::map<int, int> classes;
    long squares = 0;
    for (int s : sizes) {
      ++classes[s];
      squares += s * s;
    }
    double w = 1.0;
    for (auto [size, count] : classes) w /= std::pow(size, count) * std::tgamma(count + 1.0);
    total += w;
    // Integer sums of squares stand in for F, so a tie with the observed 80 is recognised exactly.
    if (squares <= observed) at_most += w;
  });
  const double exact = at_most / total;
  EXPECT_NEAR(exact, 0.72267, 5e-6);

  long cell = -1234;
  ran3(&cell);
  BnumMat t;
  int ready = 1;
  EwensTestInput in;
  in.n = n;
  in.values = values;
  in.num_simulations = 100000;
  std::ostringstream out;
  const EwensTestResult r =
      neutrality_tests(in, t, ready, out, nullptr, [&] { return ran3(&cell); }, [] { return false; });
  // Binomial standard error of the simulated P, about 0.0014, so the tolerance is near 0.0057.
  const double se = std::sqrt(exact * (1 - exact) / in.num_simulations);
  EXPECT_NEAR(*r.ewens_p, exact, 4 * se);
}

// Every sample below 5000 gene copies and 1000 alleles is tested, alone or after any
// other sample. The configuration (n - 1, 1) has the largest F of all configurations of
// two alleles, so every simulated F is at most the observed one: P = 1.
TEST(EwensWatterson, EverySampleBelowTheLimitsIsTested) {
  // A 0 means that there is no second sample.
  const double sequences[][2] = {{4991, 0}, {4950, 4997}, {4990, 4997}};
  for (const auto& sizes : sequences) {
    // Shared by the samples of one sequence, so the second sample meets the table and flag left by
    // the first.
    BnumMat table;
    int ready = 1;
    for (double n : sizes) {
      if (n == 0) continue;
      const std::vector<double> counts{n - 1, 1};
      EwensTestInput in;
      in.n = n;
      in.values = counts;
      in.num_simulations = 20;
      Uniforms u{{0.3, 0.9, 0.6}};
      std::ostringstream out;
      const EwensTestResult r = neutrality_tests(in, table, ready, out, nullptr, [&] { return u(); }, [] { return false; });
      ASSERT_TRUE(r.ewens_p) << n << " after " << sizes[0] << ": " << out.str();
      EXPECT_EQ(*r.ewens_p, 1.0);
    }
  }
}

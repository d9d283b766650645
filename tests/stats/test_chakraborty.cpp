/*
 * Runs chakraborty_test on small samples with known answers, on samples it must turn down, and on
 * samples just under its size limits. Theta and the observed homozygosity come in as callbacks,
 * which lets the tests count how often they are asked for. The routine writes its text to one
 * stream, warnings to a log and, if given, one tab-separated row to a batch stream. The Stirling
 * table and its ready flag belong to the caller and carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "stats/chakraborty.h"

TEST(Chakraborty, SampleTestTextAndRow) {
  // theta 1.5, n 5, k 3: P(K >= 3) = 19/35, P(K = 3) = 4/11, E = sum 1.5 / (1.5 + i).
  BnumMat t;
  // The table is passed in without any build, flagged as ready, so enlarging it for the sample is
  // left to the routine.
  int ready = 1;
  ChakrabortyInput in;
  in.project_path = "a.zep";
  in.sample_name = "pop";
  in.n = 5;
  in.k = 3;
  int asked = 0;
  std::ostringstream out, log, batch;
  const ChakrabortyResult r = chakraborty_test(
      in, t, ready, [&] { ++asked; return 1.5; }, [&] { ++asked; return 0.3; }, out, log, &batch);
  // One call for theta and one for the homozygosity: neither is worked out twice.
  EXPECT_EQ(asked, 2);
  EXPECT_NEAR(*r.p_at_least_k, 19.0 / 35, 1e-12);
  EXPECT_NEAR(*r.exp_num_alleles, 2.63463203463, 1e-10);
  EXPECT_EQ(out.str(),
            "No. of genes in sample       :     5.00000\n"
            "No. of alleles in sample (k) :           3\n"
            "Observed Homozygosity        :     0.30000\n"
            "Exp. No. of alleles          :     2.63463\n"
            "P(exactly k alleles)         :     0.36364\n"
            "P(k or more alleles)         :     0.54286\n\n");
  EXPECT_EQ(batch.str(), "\"a.zep\"\t\"pop\"\t5\t3\t0.30000\t2.63463\t0.36364\t0.54286\n");
  EXPECT_EQ(log.str(), "");
}

TEST(Chakraborty, MergedListText) {
  BnumMat t;
  int ready = 1;
  ChakrabortyInput in;
  in.n = 5;
  in.k = 3;
  // A merged list changes the labels and adds the line with the number of original haplotypes.
  in.merged_list = true;
  in.original_haplotypes = 4;
  std::ostringstream out, log;
  // theta(Hom) above 10000: P(k or more) is 1, P(exactly k) 0.
  const ChakrabortyResult r =
      chakraborty_test(in, t, ready, [] { return 20000.0; }, [] { return 0.3; }, out, log, nullptr);
  // The expected number of alleles is still summed at this theta: 20000 / (20000 + i) over i =
  // 0..4 gives about 5 - 10 / 20000 = 4.9995.
  EXPECT_EQ(*r.p_at_least_k, 1.0);
  EXPECT_EQ(out.str(),
            "Haplotype real differences were checked before tests\n\n"
            "No. of genes in sample                    :     5.00000\n"
            "No. of original haplotypes in sample      :           4\n"
            "No. of different haplotypes in sample (k) :           3\n"
            "Obs. Homozygosity                         :     0.30000\n"
            "Exp. No. of alleles                       :     4.99950\n"
            "P(exactly k alleles)                      :     0.00000\n"
            "P(k or more alleles)                      :     1.00000\n\n");
}

// Each case writes its text and the sample's chakra.sum row of N.A.
TEST(Chakraborty, TestsThatCannotRun) {
  BnumMat t;
  int ready = 1;
  ChakrabortyInput in;
  in.project_path = "a.zep";
  in.sample_name = "pop";
  in.n = 6;
  in.k = 1;
  int asked = 0;
  auto theta = [&] { ++asked; return 1.0; };
  std::ostringstream out, log, batch;
  chakraborty_test(in, t, ready, theta, theta, out, log, &batch);
  EXPECT_EQ(log.str(),
            "\t\tWarning: Chakraborty's test of selective neutrality cannot be performed \n"
            "\t\twhen there is a single haplotype in the sample. Skipping task...\n\n");
  EXPECT_EQ(out.str(),
            "Warning: Chakraborty's test of selective neutrality cannot be performed \n"
            "when there is a single haplotype in the sample. Skipping task...\n\n");
  in.k = 6;
  // Only the text is emptied between cases, since each comparison covers the whole of it; the
  // batch stream keeps collecting rows for the check at the end.
  out.str("");
  chakraborty_test(in, t, ready, theta, theta, out, log, &batch);
  EXPECT_EQ(out.str(),
            "No. of genes in sample   :      6.00000\nNo. of alleles in sample :            6\n"
            "\nThe test is impossible because all gene copies are different\n\n");
  // A sample of 5000 is already turned down, although k = 20 is well within range; 4999 is tested
  // further below.
  in.n = 5000;
  in.k = 20;
  out.str("");
  chakraborty_test(in, t, ready, theta, theta, out, log, &batch);
  EXPECT_EQ(out.str(), "Chakraborty neutrality test not possible with more than 1000 alleles or\n"
                       "more than 5000 gene copy.\n\n");
  in.merged_list = true;
  out.str("");
  chakraborty_test(in, t, ready, theta, theta, out, log, &batch);
  EXPECT_EQ(out.str(), "Chakraborty neutrality test not possible with more than 1000 alleles or \n"
                       "with more than 5000 gene copies\n");
  // Samples are turned down before either callback is used, so no estimate is computed for a test
  // that cannot run.
  EXPECT_EQ(asked, 0);
  std::string rows;
  // Six N.A. fields match the six numeric columns of a normal row, which keeps the batch file
  // rectangular.
  for (int i = 0; i < 4; ++i) rows += "\"a.zep\"\t\"pop\"\tN.A.\tN.A.\tN.A.\tN.A.\tN.A.\tN.A.\n";
  EXPECT_EQ(batch.str(), rows);
}

// Every sample below 5000 gene copies and 1000 alleles is tested, alone or after any
// other sample. With k = 2 the test has a closed form: P(K = 1) = (n - 1)! theta /
// (theta (theta + 1) ... (theta + n - 1)) = Gamma(n) Gamma(theta + 1) / Gamma(n + theta),
// and P(K >= 2) is its complement.
TEST(Chakraborty, EverySampleBelowTheLimitsIsTested) {
  const double theta = 0.5;
  const auto at_least_two = [theta](double n) {
    // Logarithms of Gamma are subtracted before exp, because Gamma itself overflows a double long
    // before n reaches 4999.
    return 1.0 - std::exp(std::lgamma(n) + std::lgamma(theta + 1.0) - std::lgamma(n + theta));
  };
  const auto run = [theta](BnumMat& table, double n, int k) {
    int ready = 1;
    ChakrabortyInput in;
    in.n = n;
    in.k = k;
    std::ostringstream out, log;
    return chakraborty_test(in, table, ready, [theta] { return theta; }, [] { return 0.5; }, out, log, nullptr)
        .p_at_least_k;
  };
  // A 0 marks an unused second place. Under the growth rule's margin of 10, a lone 4991 would ask
  // for 5001 rows and must be cut to 5000. The pairs cover a second sample that needs more rows
  // (4960 after 4950, 110 after 100) and one that fits the 5000 rows left by 4990.
  const double sequences[][2] = {{4991, 0}, {4950, 4997}, {4990, 4997}, {100, 4999}};
  for (const auto& sizes : sequences) {
    // One table serves the whole sequence, so the second sample meets the size left by the first.
    BnumMat table;
    for (double n : sizes) {
      if (n == 0) continue;
      const std::optional<double> p = run(table, n, 2);
      ASSERT_TRUE(p) << n << " after " << sizes[0];
      EXPECT_NEAR(*p, at_least_two(n), 1e-9) << n;
    }
  }
  BnumMat table;
  // 999 alleles plus the margin would pass 1000 columns. The closed form covers k = 2 only, so the
  // result is just required to be a probability.
  const std::optional<double> many = run(table, 1005, 999);
  ASSERT_TRUE(many);
  EXPECT_GE(*many, 0.0);
  EXPECT_LE(*many, 1.0);
}

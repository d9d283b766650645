/*
 * Checks the tables that give, for a number of mutations (column), the probability of each number
 * of sites hit (row). Tables for sites of equal rate come first, with the binomial and trinomial
 * weights, then the matrices that join several such tables into one for classes of unequal rate.
 * The rest covers refused sizes and the text files the tables are read from. A refused or failed
 * build must leave the result table empty, which the tests check along with the logged message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "rate_table_support.h"
#include "sim_test_support.h"
#include "simulation/rate_tables.h"
#include "support/run_binary.h"

namespace {

// One expected value: row i is the number of sites hit, column k the number of mutations.
struct Cell {
  int i;
  int k;
  double expected;
};

// Every column a distribution over the rows.
void expect_columns_sum_to_one(const h_table& t) {
  for (int k = 0; k < t.cols(); ++k) {
    double sum = 0.0;
    for (int i = 0; i < t.rows(); ++i) sum += t(i, k);
    EXPECT_NEAR(sum, 1.0, 1e-12) << "column " << k;
  }
}

}  // namespace

TEST(RateTables, OccupancyIsTheStirlingCountOfHitSites) {
  // C(5, i) S(j, i) i! / 5^j, S the Stirling numbers of the second kind.
  h_table t;
  t.build_occupancy(5, 10);
  ASSERT_EQ(t.rows(), 6);
  ASSERT_EQ(t.cols(), 10);
  // For two sites hit by three mutations: C(5,2) = 10, S(3,2) = 3, 2! = 2, so 60 / 125 = 0.48.
  // Three mutations cannot hit four sites, and four cannot hit none, hence the zeros.
  for (const Cell& c : {Cell{0, 0, 1.0}, Cell{1, 1, 1.0}, Cell{2, 3, 0.48}, Cell{3, 3, 0.48}, Cell{3, 6, 0.3456},
                        Cell{5, 7, 0.21504}, Cell{4, 9, 0.4773888}, Cell{4, 3, 0.0}, Cell{0, 4, 0.0}}) {
    EXPECT_NEAR(t(c.i, c.k), c.expected, 1e-14) << c.i << "," << c.k;
  }
  expect_columns_sum_to_one(t);
}

TEST(RateTables, BinomialAndTrinomialProbabilities) {
  // C(7,3) = 35, 0.3^3 = 0.027 and 0.7^4 = 0.2401.
  EXPECT_NEAR(binomial_term(7, 3, 0.3), 35 * 0.027 * 0.2401, 1e-12);
  EXPECT_EQ(binomial_term(3, 4, 0.3), 0.0);
  // Probabilities 0 and 1 need 0^0 taken as 1; a formula through logarithms would meet log 0 here.
  EXPECT_EQ(binomial_term(4, 0, 0.0), 1.0);
  EXPECT_EQ(binomial_term(4, 4, 1.0), 1.0);
  // The factor 60 is 6! / (1! 2! 3!).
  EXPECT_NEAR(trinomial_term(1, 2, 3, 0.2, 0.3, 0.5), 60 * 0.2 * 0.09 * 0.125, 1e-12);
  h_table b;
  b.build_binomial(12, 0.35);
  for (int a = 0; a < 12; ++a) {
    double sum = 0.0;
    // Here the row is the number of trials, so rows sum to 1, unlike the occupancy tables, whose
    // columns do.
    for (int c = 0; c < 12; ++c) sum += b(a, c);
    EXPECT_NEAR(sum, 1.0, 1e-11) << a;
  }
  h_table3 t;
  // Size 6 means indices 0 to 5, just enough for a split that puts all 5 mutations into one class.
  t.build_trinomial(6, 0.2, 0.3, 0.5);
  EXPECT_NEAR(t(1, 2, 3), trinomial_term(1, 2, 3, 0.2, 0.3, 0.5), 1e-15);
  double with_five = 0.0;  // all splits of 5 mutations
  for (int a = 0; a <= 5; ++a)
    for (int j = 0; a + j <= 5; ++j) with_five += t(a, j, 5 - a - j);
  EXPECT_NEAR(with_five, 1.0, 1e-12);
}

TEST(RateTables, ClassMatricesAreTheOccupancyOfSitesWithUnequalRates) {
  // With occupancy tables per class, the combined table is the occupancy of
  // all sites, each hit with a probability proportional to its rate: values
  // enumerated over every sequence of k hits.
  h_table h3, h2, h1;
  h3.build_occupancy(3, 10);
  h2.build_occupancy(2, 10);
  h1.build_occupancy(1, 10);
  h_table two;
  // The weights add up to 8, so two mutations fall on the same site with probability (3 * 4 + 2 *
  // 1) / 64 = 0.21875, the cell for one site and two mutations.
  ASSERT_TRUE(BinProb(5, 3, 2, 2.0, h3, h2, two));  // sites weighted 2 2 2 1 1
  ASSERT_EQ(two.rows(), 6);
  ASSERT_EQ(two.cols(), 10);
  for (const Cell& c : {Cell{0, 0, 1.0}, Cell{1, 1, 1.0}, Cell{1, 2, 0.21875}, Cell{2, 2, 0.78125},
                        Cell{1, 4, 0.01220703125}, Cell{3, 4, 0.5625}, Cell{4, 4, 0.1640625},
                        Cell{2, 6, 0.06084442138671875}, Cell{5, 6, 0.087890625}}) {
    EXPECT_NEAR(two(c.i, c.k), c.expected, 1e-13) << c.i << "," << c.k;
  }
  expect_columns_sum_to_one(two);

  h_table four;
  // The middle class has weight 1, the first is multiplied by 3.0 and the last divided by 2.0.
  // Three mutations on one site: (27 + 27 + 1 + 0.125 + 0.125) / 512 = 0.10791015625.
  ASSERT_TRUE(three_rate_matrix(2, 1, 2, 3.0, 2.0, h2, h1, h2, four));  // sites weighted 3 3 1 0.5 0.5
  ASSERT_EQ(four.rows(), 6);
  for (const Cell& c : {Cell{1, 3, 0.10791015625}, Cell{2, 3, 0.59033203125}, Cell{3, 3, 0.3017578125},
                        Cell{1, 5, 0.014863967895507812}, Cell{3, 5, 0.5057716369628906},
                        Cell{5, 5, 0.00823974609375}}) {
    EXPECT_NEAR(four(c.i, c.k), c.expected, 1e-13) << c.i << "," << c.k;
  }
  expect_columns_sum_to_one(four);
}

TEST(RateTables, MatricesRefuseWhatTheirTablesCannotHold) {
  simtest::LogCapture log;
  h_table h3, h2;
  h3.build_occupancy(3, 10);
  h2.build_occupancy(2, 10);
  h_table out;
  EXPECT_FALSE(BinProb(6, 3, 2, 2.0, h3, h2, out));  // total not m1 + m2
  EXPECT_FALSE(BinProb(6, 3, 3, 2.0, h3, h2, out));  // the second table has 2 sites
  EXPECT_TRUE(out.empty());
  EXPECT_NE(log.text().find("BinProb: index out of range ("), std::string::npos);
  EXPECT_FALSE(three_rate_matrix(3, 2, 2, 1.0, 0.0, h3, h2, h2, out));  // rate 1 / 0
  EXPECT_NE(log.text().find("Error in three rate function"), std::string::npos);
  // The second class asks for 3 sites, but its table was built for 2.
  EXPECT_FALSE(three_rate_matrix(3, 3, 2, 1.0, 2.0, h3, h2, h2, out));
  EXPECT_NE(log.text().find("H number: index out of range ("), std::string::npos);
  EXPECT_TRUE(out.empty());
}

TEST(RateTables, HFilesAreReadBackAndCheckedRowByRow) {
  simtest::LogCapture log;
  zeltest::TempDir dir;
  const std::string directory = dir.path().string() + "/";
  h_table occupancy;
  occupancy.build_occupancy(4, 7);
  ratetest::write_h_file(dir.path() / "H4.txt", occupancy);
  ratetest::write_h_file(dir.path() / "gamma_a05.txt", occupancy);
  for (int gamma = 0; gamma < 2; ++gamma) {
    h_table read;
    // Both readers get the same contents: one builds the name H4.txt from the number of sites, the
    // other takes the file name as given.
    ASSERT_TRUE(gamma ? read.read_gamma_h_file(directory, "gamma_a05.txt") : read.read_h_file(directory, 4));
    ASSERT_EQ(read.rows(), 5);
    ASSERT_EQ(read.cols(), 7);
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 7; ++k) EXPECT_EQ(read(i, k), occupancy(i, k));
  }

  h_table read;
  EXPECT_FALSE(read.read_h_file(directory, 9));
  EXPECT_NE(log.text().find("Hn input data file not found for n=9"), std::string::npos);
  EXPECT_FALSE(read.read_gamma_h_file(directory, "none.txt"));
  EXPECT_NE(log.text().find("Hn input data file not found for none.txt"), std::string::npos);

  struct Damaged {
    const char* text;
    const char* why;
  };
  // The first line holds the last row index and the number of columns, so "1 2" announces two rows
  // of two values. Each row, the last included, must be followed by a line that starts with a
  // star.
  for (const Damaged& d : {Damaged{"1 2\n0.5 0.5\n***\n0.5 0.5\n", "last separator missing"},
                           Damaged{"1 2\n0.5 0.5\n-\n0.5 0.5\n*\n", "separator without its star"},
                           Damaged{"1 2\n0.5 x\n*\n0.5 0.5\n*\n", "a value that is no number"},
                           Damaged{"-1 2\n", "a negative size"},
                           Damaged{"100000 100000\n", "a size no run could hold"}}) {
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before it is read. Each pass replaces the previous file.
    std::ofstream(dir.path() / "H2.txt") << d.text;
    h_table t;
    EXPECT_FALSE(t.read_h_file(directory, 2)) << d.why;
    // Some of these files fail only after a good first row, and even then no partly filled table
    // may remain.
    EXPECT_TRUE(t.empty()) << d.why;
  }
  EXPECT_NE(log.text().find("Hn: matrix line separator not found2"), std::string::npos);
  // Text after the expected number of values is ignored, and a separator may have more than one
  // star.
  std::ofstream(dir.path() / "H2.txt") << "1 2\n0.25 0.75 trailing words\n*\n0.75 0.25\n**\n";
  h_table t;
  ASSERT_TRUE(t.read_h_file(directory, 2));
  EXPECT_EQ(t(0, 1), 0.75);
  EXPECT_EQ(t(1, 0), 0.75);
}

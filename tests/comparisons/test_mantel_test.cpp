#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comparisons/mantel.h"
#include "core/rect_mat.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "popdata/population.h"

namespace {

const std::string mantel_rule(79, '=');

// A 4 x 4 example whose pairs are, by label, Y = FST: ab 0.2, ac 0.1, bc 0.4, ad 0.3,
// bd 0.6, cd 0.5 and X1: ab 1, ac 2, bc 3, ad 4, bd 5, cd 6. The samples come in the
// order b a c d, so the pairwise matrix is indexed otherwise than the labels.
class MantelTest : public ::testing::Test {
 protected:
  MantelTest() : pairwise(4) {
    for (const char* name : {"b", "a", "c", "d"}) {
      auto p = std::make_unique<Population>();
      p->name = name;
      table.push_back(p.get());
      owned.push_back(std::move(p));
    }
    // Sample numbers: b 0, a 1, c 2, d 3.
    pairwise(1, 0) = 0.2;
    pairwise(2, 1) = 0.1;
    pairwise(2, 0) = 0.4;
    pairwise(3, 1) = 0.3;
    pairwise(3, 0) = 0.6;
    pairwise(3, 2) = 0.5;
    m.MatrixSize = 4;
    m.MatrixNumber = 2;
    m.YMatrixLabels = {"a", "b", "c", "d"};
    m.UsedYMatrixLabels = m.YMatrixLabels;
    for (TriMat* t : {&m.X1, &m.X2, &m.custom_Y}) t->resize(4);
    const double x1[] = {1, 2, 3, 4, 5, 6};
    const double x2[] = {2, 1, 1, 3, 2, 4};
    int k = 0;
    for (int i = 1; i < 4; ++i) {
      for (int j = 0; j < i; ++j, ++k) {
        m.X1(i, j) = x1[k];
        m.X2(i, j) = x2[k];
      }
    }
  }

  std::string run(long permutations) {
    std::ostringstream out;
    m.do_mantel_test(pairwise, table, static_cast<int>(table.size()), out, permutations);
    return out.str();
  }

  zeltest::LogCapture log;
  std::vector<std::unique_ptr<Population>> owned;
  std::vector<Population*> table;
  TriMat pairwise;
  Mantel m;
};

TEST_F(MantelTest, TwoMatricesWriteTheSectionWithHandComputedStatistics) {
  EXPECT_EQ(run(0),
            mantel_rule + "\n== MATRIX CORRELATION ANALYSIS (MANTEL TESTS)\n" + mantel_rule +
                "\n\nLabels of population samples={\n   \"a\"\n   \"b\"\n   \"c\"\n   \"d\"\n}\n"
                "\nList of matrices:\n"
                "  X1={\n"
                "   0.000000 1.000000 2.000000 4.000000 \n"
                "   1.000000 0.000000 3.000000 5.000000 \n"
                "   2.000000 3.000000 0.000000 6.000000 \n"
                "   4.000000 5.000000 6.000000 0.000000 \n"
                "  }\n\n"
                "  Y (fst)={\n"
                "   0.000000 0.200000 0.100000 0.300000 \n"
                "   0.200000 0.000000 0.400000 0.600000 \n"
                "   0.100000 0.400000 0.000000 0.500000 \n"
                "   0.300000 0.600000 0.500000 0.000000 \n"
                "  }\n\n"
                "\nMean value Y                       : 0.350000"
                "\nSums of squares Y                  : 0.175000"
                "\nMean value  X1                     : 3.500000"
                "\nSums of squares X1                 : 17.500000"
                "\nZY1                                : 8.800000"
                "\nSum of products (SP(Y,X1))         : 1.450000"
                "\n\nRegression coefficient (bY1)     : 0.082857"
                "\n\nCorrelation coefficient (rY1)    : 0.828571"
                "\n\nDetermination of Y by X1         : 0.686531\n\n");
  EXPECT_EQ(m.permutation_count, 0);
  // Y and X1 held as triangles of the 4 labels with their diagonals (10 cells each), not
  // as squares (16).
  EXPECT_EQ(m.matrix_cells, 20u);
}

TEST_F(MantelTest, ThreeMatricesWritePartialStatistics) {
  m.MatrixNumber = 3;
  const std::string text = run(0);
  // Values worked out from the pairs (Pearson and partial correlations, the normal
  // equations, the multiple determination).
  for (const char* piece :
       {"  X2={\n   0.000000 2.000000 1.000000 3.000000 \n", "\nMean value  X2                    : 2.166667",
        "\nSums of squares X2                : 6.833333", "\nZY2                               : 5.000000",
        "\nZ12                               : 53.000000", "\nSum of products (SP(X1,X2))       : 7.500000",
        "\nRegression coefficient (bY2)      : 0.065854", "\nPartial regression  (bY1_2)       : 0.103158",
        "\nPartial regression  (bY2_1)       : -0.047368", "\nCorrelation coefficient (rY2)     : 0.411507",
        "\nCorrelation coefficient (r12)     : 0.685845", "\nPartial correlation  (rY1_2)      : 0.823704",
        "\nPartial correlation  (rY2_1)      : -0.384742", "\nTotal determination of Y          : 0.732932",
        "\nUnexplained variance of Y         : 0.267068\n\n"}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
  }
  EXPECT_LT(text.find("  X2={"), text.find("  Y (fst)={"));
  EXPECT_EQ(m.matrix_cells, 30u);
}

TEST_F(MantelTest, TooFewRowsOrUnknownLabelsStopTheSection) {
  struct Case {
    int matrices;
    std::vector<my_string> used;
    std::string tail;
  };
  const std::string not_performed = "Computations were not performed...\n";
  const Case cases[] = {
      {2, {"a", "b"}, "   \"b\"\nThe minimum size of matrices is 3 in order to perform a Mantel test\n" + not_performed},
      {3, {"a", "b", "c"},
       "   \"c\"\nThe minimum size of matrices is 4 in order to perform a Mantel test\n" + not_performed},
  };
  for (const Case& c : cases) {
    m.MatrixNumber = c.matrices;
    m.UsedYMatrixLabels = c.used;
    const std::string text = run(10);
    EXPECT_TRUE(text.ends_with(c.tail)) << text;
  }
  // A sample without a label of the user matrices (and a label without a sample).
  m.MatrixNumber = 2;
  m.UsedYMatrixLabels = {"a", "b", "x"};
  m.results.rY1 = 7.0;
  EXPECT_EQ(run(10),
            "  Error while checking matrices, Label(s) not found\n  check the labels defined in the\n"
            "  DistMatMantel and UsedYMatrixLabels sections\n");
  EXPECT_EQ(m.results.rY1, 7.0);
  EXPECT_NE(log.text().find("   Mantel::do_mantel_test(...): error while checking matrices, Label(s) not found\n"
                            "                                check the labels defined in the \n"
                            "                                DistMatMantel and UsedYMatrixLabels sections\n"),
            std::string::npos);
  table.clear();
  m.UsedYMatrixLabels = {"a", "b", "c"};
  EXPECT_TRUE(run(10).starts_with("  Error while checking matrices, Label(s) not found\n"));
}

// A Y type not defined for some pairwise FSTs leaves the test out and names the pairs,
// in the section, the log and the lines for standard error; no statistic is computed.
TEST_F(MantelTest, UndefinedTransformLeavesTheTestOut) {
  settings www;
  m.profile.run_settings = &www;
  pairwise(1, 0) = 0.0;    // a and b
  pairwise(3, 2) = -0.05;  // c and d
  struct Case {
    const char* type;
    const char* head;
  };
  const Case cases[] = {
      {"log_fst", "Y (log_fst) is not defined for 2 pairs: log_fst needs a pairwise FST above 0\n"},
      {"nm", "Y (nm) is not defined for 2 pairs: nm needs a pairwise FST above 0\n"},
      {"log_slatkinlinearfst",
       "Y (log_slatkinlinearfst) is not defined for 2 pairs: log_slatkinlinearfst needs a pairwise FST above 0 "
       "and below 1\n"},
  };
  for (const Case& c : cases) {
    m.YMatrix = c.type;
    m.results.rY1 = 7.0;
    const std::string text = run(10);
    EXPECT_TRUE(text.ends_with(std::string("   \"d\"\n}\n") + c.head +
                                  "   \"a\" and \"b\": FST = 0.000000\n"
                                  "   \"c\" and \"d\": FST = -0.050000\n"
                                  "Computations were not performed...\n"))
        << c.type << "\n" << text;
    EXPECT_EQ(m.results.rY1, 7.0) << c.type;
  }
  const std::string warning =
      "the Mantel test was not performed: YMatrix=\"log_fst\" needs a pairwise FST above 0, and the FST of \"a\" and "
      "\"b\" is 0.000000 (2 such pairs, listed in the result file)";
  EXPECT_NE(log.text().find("WARNING: " + warning + "\n"), std::string::npos) << log.text();
  const std::vector<std::string> lines = www.diagnostics().warning_lines("");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WARNING: " + warning), lines.end());

  // Slatkin's linearised FST of an FST of 1; one pair.
  pairwise(1, 0) = 0.2;
  pairwise(3, 2) = 1.0;
  m.YMatrix = "slatkinlinearfst";
  const std::string text = run(10);
  EXPECT_TRUE(text.ends_with(
      "Y (slatkinlinearfst) is not defined for 1 pair: slatkinlinearfst needs a pairwise FST below 1\n"
      "   \"c\" and \"d\": FST = 1.000000\nComputations were not performed...\n"))
      << text;
}

TEST_F(MantelTest, ResultEntriesNameThePass) {
  settings www;
  www.TreeScriptFileName = (log.dir().path() / "menu.js").string();
  m.profile.run_settings = &www;
  run(0);
  table[0]->alt_anchor_flag = 1;  // the pooled samples of the pass over groups
  run(0);
  const std::string menu = zeltest::read_file(log.dir().path() / "menu.js");
  const auto pop = menu.find("\"Mantel test\"");
  const auto pop_link = menu.find("_pop_dm_correl");
  const auto group = menu.find("_gr_mantel");
  ASSERT_NE(pop, std::string::npos) << menu;
  EXPECT_LT(pop, menu.find("_pop_mantel"));
  EXPECT_LT(menu.find("_pop_mantel"), pop_link);
  EXPECT_LT(pop_link, group);
  EXPECT_LT(group, menu.find("_gr_dm_correl"));
  EXPECT_NE(menu.find("\"Matrix correlation\""), std::string::npos);
}

// A type not defined for an FST gives no value (never a stand-in number): the
// logarithms and Nm of an FST of 0 or below, Slatkin's linearised FST of 1 or above.
TEST_F(MantelTest, YTransforms) {
  struct Case {
    const char* type;
    double d;
    int i, j;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"fst", 0.2, 1, 0, 0.2},
      {"fst", -0.1, 1, 0, -0.1},
      {"log_fst", 0.5, 1, 0, std::log(0.5)},
      {"log_fst", 0.0, 1, 0, std::nullopt},
      {"log_fst", -0.1, 1, 0, std::nullopt},
      {"log_fst", 0.5, 1, 1, 0.0},
      {"slatkinlinearfst", 0.2, 1, 0, 0.25},
      {"slatkinlinearfst", -0.25, 1, 0, -0.2},
      {"slatkinlinearfst", 1.0, 1, 0, std::nullopt},
      {"log_slatkinlinearfst", 0.2, 1, 0, std::log(0.25)},
      {"log_slatkinlinearfst", 1.0, 1, 0, std::nullopt},
      {"log_slatkinlinearfst", 0.0, 1, 0, std::nullopt},
      {"log_slatkinlinearfst", -0.1, 1, 0, std::nullopt},
      {"nm", 0.2, 1, 0, 2.0},
      {"nm", 0.0, 1, 0, std::nullopt},
      {"nm", -0.1, 1, 0, std::nullopt},
      {"nm", std::nan(""), 1, 0, std::nullopt},
      {"nm", 0.2, 0, 0, 0.0},
      {"custom", 0.2, 1, 0, 9.0},
      {"other", 0.2, 1, 0, 0.0},
  };
  m.custom_Y(1, 0) = 9.0;
  for (const Case& c : cases) {
    m.YMatrix = c.type;
    TriMat d(2);
    d(c.i, c.j) = c.d;
    const std::optional<double> y = m.y_value(c.i, c.j, d);
    ASSERT_EQ(y.has_value(), c.expected.has_value()) << c.type << " " << c.d;
    if (y) {
      EXPECT_NEAR(*y, *c.expected, 1e-12) << c.type << " " << c.d;
    }
  }
}

// With a constant X1 every arrangement of an integer Y gives the same Z: all equal. (The
// test itself leaves such an X1 out, having no correlation to test: the counts are
// taken here from the permutations alone.)
TEST_F(MantelTest, PermutationsCountEveryRandomArrangement) {
  TriMat Y(4);
  TriMat x1(4);
  int k = 0;
  for (int i = 1; i < 4; ++i) {
    for (int j = 0; j < i; ++j) {
      Y(i, j) = ++k;
      x1(i, j) = 1.0;
    }
  }
  m.compute_regression(Y, x1);
  m.permutation_test(Y, x1, 50);
  EXPECT_EQ(m.results.ZY1_counts.equal, 50);
  EXPECT_EQ(m.results.P_rY1, 1.0);
  std::ostringstream text;
  m.print_significance(text);
  EXPECT_EQ(text.str(),
            "\n\nSignificance testing (50 permutations for Mantel test)\n===================="
            "\n\nP(rY1 rand >= rY1 obs)            : 1.000000"
            "\nNo. of smaller rand rY1           : 0"
            "\nNo. of equal rand rY1             : 50"
            "\nNo. of larger rand rY1            : 0\n\n");
  EXPECT_NE(log.text().find("\nStarting 50 permutations ...\n\ndone in "), std::string::npos);

  // The example itself: the counts cover every permutation and give P.
  m.YMatrix = "fst";
  for (int i = 1; i < 4; ++i) {
    for (int j = 0; j < i; ++j) m.X1(i, j) = i + j;
  }
  m.MatrixNumber = 3;
  run(200);
  for (const RandomCounts* c :
       {&m.results.ZY1_counts, &m.results.ZY2_counts, &m.results.rY1_2_counts, &m.results.rY2_1_counts})
    EXPECT_EQ(c->smaller + c->equal + c->larger, 200);
  EXPECT_DOUBLE_EQ(m.results.P_rY2, 1.0 - m.results.ZY2_counts.smaller / 200.0);
}

// A 0/1 design matrix of two regions (D = 1 when |i - j| is odd: rows 0, 2, 4 against
// rows 1 and 3), a distance X1 = |i - j| and a Y whose pairs across the regions (0.1 to
// 0.5) are all below those within one (0.6 to 0.9). Of the 120 orders of the rows, the
// 12 that keep the two regions give the observed Z against D exactly, in another order
// of the same sums: rounding must not make them smaller or larger. The exact counts
// come from the enumeration of the 120 orders in integers (tenths of Y).
TEST(MantelDesignMatrix, PermutationsEqualUpToRoundingAreTies) {
  zeltest::LogCapture log;
  constexpr int n = 5;
  const std::array<std::array<int, n>, n> y_tenths = {{
      {0, 2, 9, 4, 8},
      {2, 0, 5, 6, 4},
      {9, 5, 0, 3, 9},
      {4, 6, 3, 0, 1},
      {8, 4, 9, 1, 0},
  }};
  const auto d = [](int i, int j) { return (i - j) % 2 != 0 ? 1 : 0; };
  const auto x1 = [](int i, int j) { return std::abs(i - j); };

  // Exact Z (in tenths) of Y with its rows in order `o` against a matrix.
  const auto z_tenths = [&](const std::array<int, n>& o, auto x) {
    long z = 0;
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j) z += y_tenths[o[i]][o[j]] * x(i, j);
    return z;
  };
  // Plain and partial correlations from exact Z values, as doubles.
  constexpr double m = n * (n - 1) / 2;
  const auto moments = [&](auto value) {
    double sum = 0.0, squares = 0.0;
    for (int i = 1; i < n; ++i)
      for (int j = 0; j < i; ++j) sum += value(i, j), squares += value(i, j) * value(i, j);
    return std::array<double, 2>{sum / m, squares - sum * sum / m};
  };
  const auto y = moments([&](int i, int j) { return y_tenths[i][j] / 10.0; });
  const auto a = moments(x1);
  const auto b = moments(d);
  const auto r = [&](double z, const std::array<double, 2>& x) {
    return (z - m * y[0] * x[0]) / std::sqrt(y[1] * x[1]);
  };
  double z12 = 0.0;
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) z12 += x1(i, j) * d(i, j);
  const double r12 = (z12 - m * a[0] * b[0]) / std::sqrt(a[1] * b[1]);
  const auto partial = [&](double ra, double rb) { return (ra - r12 * rb) / std::sqrt((1 - r12 * r12) * (1 - rb * rb)); };

  struct Exact {
    int smaller = 0, equal = 0, larger = 0;
  };
  std::array<Exact, 4> exact;  // ZY1, ZY2, rY1_2, rY2_1
  std::array<int, n> order;
  std::iota(order.begin(), order.end(), 0);
  const std::array<int, n> identity = order;
  const long z1_obs = z_tenths(identity, x1), z2_obs = z_tenths(identity, d);
  do {
    const long z1 = z_tenths(order, x1), z2 = z_tenths(order, d);
    const bool same = z1 == z1_obs && z2 == z2_obs;
    const auto count = [](Exact& e, auto obs, auto random, bool tie) {
      if (tie)
        ++e.equal;
      else if (random < obs)
        ++e.smaller;
      else
        ++e.larger;
    };
    count(exact[0], z1_obs, z1, z1 == z1_obs);
    count(exact[1], z2_obs, z2, z2 == z2_obs);
    const double r1 = r(z1 / 10.0, a), r2 = r(z2 / 10.0, b);
    const double r1_obs = r(z1_obs / 10.0, a), r2_obs = r(z2_obs / 10.0, b);
    count(exact[2], partial(r1_obs, r2_obs), partial(r1, r2), same);
    count(exact[3], partial(r2_obs, r1_obs), partial(r2, r1), same);
  } while (std::next_permutation(order.begin(), order.end()));
  // The two regions kept: 3! x 2! orders tie against D, and D's Z is the smallest.
  EXPECT_EQ(exact[1].equal, 12);
  EXPECT_EQ(exact[1].smaller, 0);

  std::vector<std::unique_ptr<Population>> owned;
  std::vector<Population*> table;
  Mantel mantel;
  for (int i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<Population>());
    owned.back()->name = std::to_string(i).c_str();
    table.push_back(owned.back().get());
    mantel.YMatrixLabels.push_back(owned.back()->name);
  }
  mantel.UsedYMatrixLabels = mantel.YMatrixLabels;
  mantel.MatrixSize = n;
  mantel.MatrixNumber = 3;
  mantel.YMatrix = "custom";
  for (TriMat* t : {&mantel.X1, &mantel.X2, &mantel.custom_Y}) t->resize(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      mantel.custom_Y(i, j) = y_tenths[i][j] / 10.0;
      mantel.X1(i, j) = x1(i, j);
      mantel.X2(i, j) = d(i, j);
    }
  }
  TriMat pairwise(n);
  std::ostringstream out;
  constexpr int permutations = 3000;
  mantel.do_mantel_test(pairwise, table, n, out, permutations);

  // Where the enumeration has no order of a kind, no permutation may count as one; the
  // others within 6 standard deviations of their binomial expectation. (Summed as the
  // permutations sum them, 11 of the 12 ties against D come out below the observed Z.)
  const RandomCounts* counts[] = {&mantel.results.ZY1_counts, &mantel.results.ZY2_counts,
                                  &mantel.results.rY1_2_counts, &mantel.results.rY2_1_counts};
  for (std::size_t s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    const std::pair<int, int> kinds[] = {{exact[s].smaller, counts[s]->smaller},
                                         {exact[s].equal, counts[s]->equal},
                                         {exact[s].larger, counts[s]->larger}};
    for (const auto& [orders, counted] : kinds) {
      const double p = orders / 120.0;
      const double mean = permutations * p;
      if (orders == 0) {
        EXPECT_EQ(counted, 0);
      }
      EXPECT_LE(std::abs(counted - mean), 6.0 * std::sqrt(permutations * p * (1.0 - p))) << orders;
    }
  }
  EXPECT_EQ(mantel.results.P_rY2, 1.0);
  EXPECT_NE(out.str().find("\n\nP(rY2 rand >= rY2 obs)            : 1.000000"
                           "\nNo. of smaller rand rY2           : 0\n"),
            std::string::npos)
      << out.str();

  // With D the only explanatory matrix the plain test ties the same way.
  mantel.MatrixNumber = 2;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) mantel.X1(i, j) = d(i, j);
  mantel.do_mantel_test(pairwise, table, n, out, permutations);
  EXPECT_EQ(mantel.results.ZY1_counts.smaller, 0);
  EXPECT_EQ(mantel.results.P_rY1, 1.0);
}

}  // namespace

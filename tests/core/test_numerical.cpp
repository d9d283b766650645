#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/message_log.h"
#include "core/numerical.h"
#include "support/log_capture.h"
#include "support/run_binary.h"

namespace {

using zeltest::read_file;
using zeltest::TempDir;

class NumericalTest : public zeltest::LogCaptureTest {
 protected:
  static std::string error_line(int number, int count, const std::string& location) {
    std::string n = std::to_string(number);
    return std::string(4 - n.size(), ' ') + n + " #[ERROR # " + std::to_string(count) +
           "] from function \"" + location + "\" : numerical error\n";
  }
};

// Relative accuracy of the six-term Lanczos series.
constexpr double kLanczosAccuracy = 2e-10;

TEST_F(NumericalTest, LogGammaMatchesKnownValues) {
  // ln Γ(1/2) = ln √π, ln Γ(1) = ln Γ(2) = 0, Γ(10) = 9! = 362880, Γ(3/2) = √π / 2.
  EXPECT_NEAR(log_gamma(0.5), 0.5 * std::log(M_PI), 1e-10);
  EXPECT_NEAR(log_gamma(1.0), 0.0, 1e-10);
  EXPECT_NEAR(log_gamma(2.0), 0.0, 1e-10);
  EXPECT_NEAR(log_gamma(10.0), std::log(362880.0), 1e-9);
  EXPECT_NEAR(log_gamma(1.5), std::log(std::sqrt(M_PI) / 2.0), 1e-10);
  EXPECT_NEAR(static_cast<double>(log_gamma_ld(0.5L)), 0.5 * std::log(M_PI), 1e-10);
  EXPECT_NEAR(static_cast<double>(log_gamma_ld(10.0L)), std::log(362880.0), 1e-9);
}

TEST_F(NumericalTest, FactlnMatchesLogFactorials) {
  EXPECT_EQ(factln(0), 0.0);
  EXPECT_EQ(factln(1), 0.0);
  struct Case {
    int n;
    double expected;  // ln n!
  };
  const Case cases[] = {{2, std::log(2.0)},
                        {5, 4.787491742782046},
                        {20, 42.335616460753485},
                        {100, 363.73937555556347},
                        {150, 605.0201058494238}};
  for (const Case& c : cases) {
    // Twice: the second call of a cached n must give the same value.
    for (int round = 0; round < 2; ++round) {
      EXPECT_NEAR(factln(c.n), c.expected, c.expected * kLanczosAccuracy) << "n=" << c.n;
      EXPECT_NEAR(static_cast<double>(factlnl(c.n)), c.expected, c.expected * kLanczosAccuracy)
          << "n=" << c.n;
    }
  }
  EXPECT_EQ(log(), "");
}

TEST_F(NumericalTest, NegativeFactorialIsZeroWithItsReport) {
  EXPECT_EQ(factln(-3), 0.0);
  EXPECT_EQ(log(), error_line(1, 1, "factln(int n) negative factorial: setting it to zero"));
  EXPECT_EQ(factlnl(-3), 0.0L);
  // factlnl writes a plain line, not a numbered report.
  EXPECT_EQ(log(), error_line(1, 1, "factln(int n) negative factorial: setting it to zero") +
                       "factlnl(int n) negative factorial: setting it to zero\n");
}

TEST_F(NumericalTest, LogFactorialSumAddsLogsUpToTheRoundedValue) {
  EXPECT_EQ(log_factorial_sum(1.0f), 0.0);
  EXPECT_EQ(log_factorial_sum(-4.0f), 0.0);
  EXPECT_NEAR(log_factorial_sum(7.0f), std::log(5040.0), 1e-12);
  EXPECT_NEAR(log_factorial_sum(6.95f), std::log(5040.0), 1e-12);  // 6.95 + 0.1 -> 7
  EXPECT_NEAR(log_factorial_sum(6.85f), std::log(720.0), 1e-12);
}

TEST_F(NumericalTest, ChiSquareTailProbabilities) {
  struct Case {
    float df;
    float chi2;
    double expected;
  };
  // Published 5% and 95% points, and df = 2 where Q = exp(-chi2 / 2) exactly;
  // both the series (chi2/2 < df/2 + 1) and the continued fraction are reached.
  const Case cases[] = {{1.0f, 3.841459f, 0.05},         {2.0f, 5.991465f, 0.05},
                        {4.0f, 9.487729f, 0.05},         {10.0f, 18.307038f, 0.05},
                        {10.0f, 3.940299f, 0.95},        {2.0f, 1.0f, std::exp(-0.5)},
                        {2.0f, 10.0f, std::exp(-5.0)},   {1.0f, 0.01f, 0.920344325445942},
                        {30.0f, 20.0f, 0.916541527065337}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Prob_of_chi_sq(c.df, c.chi2), c.expected, 1e-6)
        << "df=" << c.df << " chi2=" << c.chi2;
  }
  EXPECT_EQ(Prob_of_chi_sq(2.0f, 0.0f), 1.0f);
  EXPECT_EQ(log(), "");
}

TEST_F(NumericalTest, ChiSquareInvalidArguments) {
  EXPECT_EQ(Prob_of_chi_sq(0.0f, 3.0f), -1.0f);
  EXPECT_EQ(Prob_of_chi_sq(-2.0f, 3.0f), -1.0f);
  EXPECT_EQ(log(), "");  // a non-positive df is refused silently
  EXPECT_EQ(Prob_of_chi_sq(1.0f, -0.5f), -1.0f);
  EXPECT_EQ(log(), error_line(1, 1, "Prob_of_chi_sq()  invalid arguments"));
}

TEST_F(NumericalTest, IncompleteGammaReportsItsFailures) {
  float result = 5.0f;
  float gln = 0.0f;
  gser(&result, 2.0f, -1.0f, &gln);
  EXPECT_EQ(result, 0.0f);
  EXPECT_NEAR(gln, 0.0f, 1e-6);  // ln Γ(2)
  // A shape far above x needs more than 100 terms of the series.
  gser(&result, 1.0e4f, 9.0e3f, &gln);
  EXPECT_TRUE(std::isfinite(result));
  // The continued fraction needs many more than 100 steps when a is close to x and large.
  gcf(&result, 1.0e6f, 1.0e6f, &gln);
  EXPECT_EQ(log(), error_line(1, 1, "gser() x less than 0") +
                       error_line(2, 2, "gser() a too large, ITMAX too small ") +
                       error_line(3, 3, "gcf() a too large, ITMAX too small in gcf"));
}

TEST_F(NumericalTest, IncompleteGammaFormsAreComplementary) {
  // P(a, x) + Q(a, x) = 1 where both forms converge.
  float p = 0.0f;
  float q = 0.0f;
  float gln = 0.0f;
  gser(&p, 3.0f, 2.5f, &gln);
  gcf(&q, 3.0f, 2.5f, &gln);
  EXPECT_NEAR(p + q, 1.0, 1e-6);
  EXPECT_NEAR(gln, std::log(2.0), 1e-6);
  EXPECT_NEAR(p, 0.4561868841166703, 1e-6);  // 1 - e^-2.5 (1 + 2.5 + 2.5^2 / 2)
}

float square_minus_two(float x) { return x * x - 2.0f; }
float cosine(float x) { return std::cos(x); }
float minus_one(float x) { return x - 1.0f; }

TEST_F(NumericalTest, ZbrentFindsBracketedRoots) {
  EXPECT_NEAR(zbrent(square_minus_two, 0.0f, 2.0f, 1e-6f), std::sqrt(2.0), 2e-6);
  EXPECT_NEAR(zbrent(cosine, 1.0f, 2.0f, 1e-6f), M_PI / 2.0, 2e-6);
  EXPECT_EQ(zbrent(minus_one, 1.0f, 3.0f, 1e-6f), 1.0f);  // root at an end
  EXPECT_EQ(log(), "");
}

TEST_F(NumericalTest, ZbrentFailuresGiveZero) {
  EXPECT_EQ(zbrent(square_minus_two, 2.0f, 3.0f, 1e-6f), 0.0f);
  // A negative tolerance can never be met: the iteration runs out.
  EXPECT_EQ(zbrent(cosine, 1.0f, 2.0f, -1.0f), 0.0f);
  EXPECT_EQ(log(), error_line(1, 1, "zbrent() root must be bracketed in zbrent") +
                       error_line(2, 2, "zbrent() maximum number of iterations exceeded in zbrent"));
}

}  // namespace

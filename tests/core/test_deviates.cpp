#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/deviates.h"
#include "core/ran3.h"

namespace {

constexpr long kSeed = -4242;

// Seeds the generator (the seeding call itself consumes one value).
void seed_generator() {
  long s = kSeed;
  ran3(&s);
}

double next_uniform() {
  long one = 1;
  return ran3(&one);
}

// The next n values of the generator after seeding.
std::vector<double> uniforms_after_seeding(int n) {
  seed_generator();
  std::vector<double> u;
  for (int k = 0; k < n; ++k) u.push_back(next_uniform());
  return u;
}

struct Moments {
  double mean = 0.0;
  double variance = 0.0;
};

Moments moments_of(int n, const std::function<double()>& draw) {
  double sum = 0.0;
  double sum_sq = 0.0;
  for (int k = 0; k < n; ++k) {
    const double x = draw();
    sum += x;
    sum_sq += x * x;
  }
  Moments m;
  m.mean = sum / n;
  m.variance = (sum_sq - n * m.mean * m.mean) / (n - 1);
  return m;
}

// Mean within five standard errors, variance within 10 %.
void expect_moments(const Moments& m, double mean, double variance, int n) {
  EXPECT_NEAR(m.mean, mean, 5.0 * std::sqrt(variance / n));
  EXPECT_NEAR(m.variance, variance, 0.1 * variance);
}

constexpr int kDraws = 20000;

TEST(Deviates, GammaOfSmallIntegerOrderUsesOneDrawPerUnit) {
  const std::vector<double> u = uniforms_after_seeding(4);
  seed_generator();
  const double g = gamma_deviate(3.0);
  EXPECT_DOUBLE_EQ(g, -std::log(u[0] * u[1] * u[2]));
  EXPECT_EQ(next_uniform(), u[3]);

  seed_generator();
  EXPECT_DOUBLE_EQ(gamma_deviate_int(1), -std::log(u[0]));
  EXPECT_EQ(next_uniform(), u[1]);
}

TEST(Deviates, ADrawOfExactlyZeroStandsForOneGeneratorStep) {
  // After this seed the 351st value is exactly 0.
  constexpr long kZeroSeed = -2670486;
  constexpr int kBefore = 350;
  auto draws_before_zero = [] {
    long s = kZeroSeed;
    ran3(&s);
    for (int k = 0; k < kBefore; ++k) next_uniform();
  };
  draws_before_zero();
  ASSERT_EQ(next_uniform(), 0.0);
  const double after = next_uniform();

  draws_before_zero();
  EXPECT_DOUBLE_EQ(gamma_deviate_int(1), -std::log(1e-9));
  EXPECT_EQ(next_uniform(), after);  // no extra draw

  draws_before_zero();
  EXPECT_EQ(geometric_deviate(0.5), 29);  // floor(ln 1e-9 / ln 0.5) = floor(29.897)
  EXPECT_EQ(next_uniform(), after);
}

TEST(Deviates, NonPositiveShapesGiveZeroWithoutDrawing) {
  const std::vector<double> u = uniforms_after_seeding(1);
  seed_generator();
  EXPECT_EQ(gamma_deviate(0.0), 0.0);
  EXPECT_EQ(gamma_deviate(-1.5), 0.0);
  EXPECT_EQ(gamma_deviate_int(0), 0.0);
  EXPECT_EQ(gamma_deviate_int(-2), 0.0);
  EXPECT_EQ(next_uniform(), u[0]);
}

TEST(Deviates, GammaDeviatesHaveTheirShapeAsMeanAndVariance) {
  // Fractional shape only, integer shape by rejection (order >= 6), and both parts.
  for (double a : {0.5, 2.5, 7.0, 13.25}) {
    seed_generator();
    const Moments m = moments_of(kDraws, [a] { return gamma_deviate(a); });
    expect_moments(m, a, a, kDraws);
  }
}

TEST(Deviates, SmallPoissonMeanMultipliesUniformsDownToItsExponential) {
  const std::vector<double> u = uniforms_after_seeding(400);
  seed_generator();
  long idum = 1;
  std::size_t next = 0;
  const double limit = std::exp(-5.0);
  PoissonDeviate poisson;
  for (int call = 0; call < 40; ++call) {
    const long k = poisson.draw(5.0f, &idum);
    // k values keep the product above exp(-5); the (k + 1)-th takes it to or below.
    double product = 1.0;
    for (long j = 0; j < k; ++j) product *= u[next++];
    EXPECT_GT(product, limit * (1 + 1e-6));
    product *= u[next++];
    EXPECT_LE(product, limit * (1 + 1e-6));
  }
  EXPECT_EQ(next_uniform(), u[next]);
}

TEST(Deviates, PoissonDeviatesHaveTheirMean) {
  long idum = 1;
  for (float xm : {0.5f, 5.0f, 20.0f, 150.0f}) {
    seed_generator();
    PoissonDeviate poisson;
    const Moments m = moments_of(kDraws, [&] { return static_cast<double>(poisson.draw(xm, &idum)); });
    expect_moments(m, xm, xm, kDraws);
  }
}

TEST(Deviates, AlternatingPoissonMeansKeepEachDistribution) {
  // Small and large means share their cached constants: switching must recompute them.
  long idum = 1;
  seed_generator();
  double sum_small = 0.0;
  double sum_large = 0.0;
  PoissonDeviate poisson;
  for (int k = 0; k < kDraws; ++k) {
    sum_small += poisson.draw(5.0f, &idum);
    sum_large += poisson.draw(20.0f, &idum);
  }
  EXPECT_NEAR(sum_small / kDraws, 5.0, 5.0 * std::sqrt(5.0 / kDraws));
  EXPECT_NEAR(sum_large / kDraws, 20.0, 5.0 * std::sqrt(20.0 / kDraws));
}

TEST(Deviates, GeometricDeviateIsTheFloorOfALogRatio) {
  const std::vector<double> u = uniforms_after_seeding(2);
  seed_generator();
  // No draw for a probability of 1 or below 1e-10.
  EXPECT_EQ(geometric_deviate(1.0), 0);
  EXPECT_EQ(geometric_deviate(0.0), 0);
  EXPECT_EQ(geometric_deviate(5e-11), 0);
  EXPECT_EQ(geometric_deviate(0.5), static_cast<int>(std::floor(std::log(u[0]) / std::log(0.5))));
  EXPECT_EQ(next_uniform(), u[1]);

  seed_generator();
  EXPECT_EQ(geometric_failures_deviate(0.25),
            static_cast<int>(std::log(1.0 - u[0]) / std::log(0.75)));
  EXPECT_EQ(next_uniform(), u[1]);
}

TEST(Deviates, GeometricDeviatesHaveTheirMeans) {
  // P(X >= k) = p^k for geometric_deviate, (1 - p)^k for geometric_failures_deviate.
  const double p = 0.3;
  seed_generator();
  const Moments g = moments_of(kDraws, [p] { return static_cast<double>(geometric_deviate(p)); });
  expect_moments(g, p / (1 - p), p / ((1 - p) * (1 - p)), kDraws);
  seed_generator();
  const Moments f = moments_of(kDraws, [] { return static_cast<double>(geometric_failures_deviate(0.2)); });
  expect_moments(f, 0.8 / 0.2, 0.8 / (0.2 * 0.2), kDraws);
}

TEST(Deviates, GeometricDeviatesStayWithinTheIntegers) {
  // A probability next to 1 gives quotients far beyond the int range.
  seed_generator();
  for (int k = 0; k < 100; ++k) EXPECT_GE(geometric_deviate(1.0 - 1e-15), 0);
  EXPECT_EQ(geometric_failures_deviate(0.0), 0);  // never a success: no finite count
}

}  // namespace

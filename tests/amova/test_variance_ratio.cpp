#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include "amova/variance_ratio.h"

namespace {

TEST(VarianceRatio, DenominatorsOfZeroOrLessComputeNoRatio) {
  EXPECT_DOUBLE_EQ(variance_ratio(0.25, {0.25, 0.75}), 0.25);
  EXPECT_DOUBLE_EQ(variance_ratio(-0.1, {-0.1, 0.3}), -0.5);
  // Small components are not rounding: the test is relative to their magnitudes.
  EXPECT_DOUBLE_EQ(variance_ratio(1e-12, {1e-12, 1e-12}), 0.5);
  const struct {
    const char* name;
    double numerator, a, b;
  } none[] = {
      {"no variance", 0.0, 0.0, 0.0},
      {"a sum below 0", -0.19444, -0.19444, 0.16667},
      // 0.1 plus two units of its last digit: a sum of 0 that rounding left above it.
      {"a sum above 0 by rounding", -0.1, -0.1, std::nextafter(std::nextafter(0.1, 1.0), 1.0)},
  };
  for (const auto& c : none) EXPECT_FALSE(ratio_computed(variance_ratio(c.numerator, {c.a, c.b}))) << c.name;
}

// Components whose sum is 0 in exact arithmetic give a ratio of 0, not the rounding
// left over: Va = -1/2 / 6 and Vb = (1/2 - 1/3) / 2 of samples of one composition, and
// a numerator computed as a difference of sums. A numerator above rounding keeps its
// value, however small against the components.
TEST(VarianceRatio, ANumeratorWithinRoundingOfZeroGivesZero) {
  const double third = 2.0 / 6.0;
  const double va = (0.0 - 0.5) / 6.0;
  const double vb = (0.5 - third) / 2.0;
  ASSERT_NE(va + vb, 0.0);
  EXPECT_EQ(variance_ratio(va + vb, {va, vb, third}), 0.0);
  EXPECT_EQ(variance_ratio((0.1 + 0.2) - 0.3, {0.1, 0.2}), 0.0);
  EXPECT_DOUBLE_EQ(variance_ratio(1e-8, {0.5, 0.5}), 1e-8);
  EXPECT_DOUBLE_EQ(variance_ratio(-1e-8, {-1e-8, 1.0}), -1e-8 / (1.0 - 1e-8));
}

// A sum of squares below 0 by more than rounding is not computed; one that rounding
// left just below 0 stays as it is.
TEST(VarianceRatio, ASumOfSquaresBelowZeroIsNotComputed) {
  EXPECT_DOUBLE_EQ(difference_ssd(2.0, 0.5), 1.5);
  // 0.1 + 0.2 rounds above 0.3.
  const double rounded = difference_ssd(0.3, 0.1 + 0.2);
  EXPECT_TRUE(ratio_computed(rounded));
  EXPECT_LT(rounded, 0.0);
  EXPECT_GT(rounded, -1e-16);
  EXPECT_FALSE(ratio_computed(difference_ssd(9.0 / 11, 1.5)));
}

TEST(VarianceRatio, TextOfARatioThatWasNotComputed) {
  std::ostringstream os;
  os << std::fixed << std::setprecision(3);
  os << '[' << std::setw(7) << RatioText{0.5} << ']' << '[' << std::setw(7) << RatioText{variance_ratio(1, {0})}
     << ']';
  EXPECT_EQ(os.str(), "[  0.500][   N.A.]");
}

// A ratio that rounds to 0 in the fixed format is 0, not -0.00000 (a pairwise FST of
// -1e-6 between close samples); one that does not round to 0 keeps its sign, and the
// other formats write the value as it is.
TEST(VarianceRatio, TextOfARatioThatRoundsToZeroHasNoSign) {
  struct Case {
    double value;
    bool fixed;
    const char* text;
  };
  for (const Case& c : {Case{-1e-6, true, "0.00000"}, Case{-0.0, true, "0.00000"}, Case{-4.9e-6, true, "0.00000"},
                        Case{-6e-6, true, "-0.00001"}, Case{1e-7, true, "0.00000"}, Case{-1e-6, false, "-1e-06"}}) {
    std::ostringstream os;
    if (c.fixed) os << std::fixed;
    os << std::setprecision(5) << RatioText{c.value};
    EXPECT_EQ(os.str(), c.text) << c.value;
  }
}

}  // namespace

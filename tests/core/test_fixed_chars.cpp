#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "core/fixed_chars.h"

namespace {

std::string printed(double v, int precision) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return std::string(buf, static_cast<std::size_t>(n));
}

// The rounded text, or "none" where the integer method does not apply.
std::string converted(double v, int precision) {
  const std::optional<FixedDecimal> d = FixedDecimal::round(v, precision);
  if (!d) return "none";
  std::string text(static_cast<std::size_t>(d->length()), '?');
  d->write(text.data());
  return text;
}

// What FixedDecimal gives where it applies; std::to_chars, which the cells use elsewhere,
// takes the rest.
std::string expected(double v, int precision) {
  const bool covered = std::isfinite(v) && std::fabs(v) < 0x1p63 && precision >= 1 && precision <= 9;
  return covered ? printed(v, precision) : "none";
}

// The text of the C library's "%.*f", which rounds the exact binary value half to even.
TEST(FixedChars, SameTextAsPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 0.375, -0.625, 2.5e-6, 5e-6, 4.5e-6, 1.0000005,
                           0.999995, 9.9999995, -1e-9, 0.1, 0.7, 7.0, -42.0, 1e15, 0x1p53, 123456.789,
                           1e15 + 0.5, 0x1p52 + 1, 0x1p62, std::nextafter(0x1p63, 0.0), 0x1p63, 1e22, -1e-300,
                           4.9e-324, 0x1p-60, inf, -inf, std::nan("")};
  for (double v : values)
    for (int precision = 1; precision <= 12; ++precision)
      EXPECT_EQ(converted(v, precision), expected(v, precision)) << v << " with " << precision << " decimals";
}

// Random bit patterns over the whole range, and exact ties k / 2^j that stop right at
// half a unit of the last decimal.
TEST(FixedChars, RandomValuesAndTies) {
  std::mt19937_64 gen(52);
  for (int i = 0; i < 40000; ++i) {
    const int precision = 1 + static_cast<int>(gen() % 9);
    const double scale = std::ldexp(1.0, static_cast<int>(gen() % 100) - 70);
    const double v = std::uniform_real_distribution<double>(-1.0, 1.0)(gen) * scale;
    ASSERT_EQ(converted(v, precision), expected(v, precision)) << v << " with " << precision << " decimals";
    const int j = 1 + static_cast<int>(gen() % 30);
    const double tie = std::ldexp(static_cast<double>(gen() % 4096) * 2 + 1, -j);
    ASSERT_EQ(converted(tie, precision), expected(tie, precision)) << tie << " with " << precision << " decimals";
  }
}

}  // namespace

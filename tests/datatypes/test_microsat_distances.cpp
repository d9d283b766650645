#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datatypes/microsat_distances.h"

namespace {

AlleleSizeReading read(const std::vector<std::string_view>& names, int loci,
                       const std::vector<std::uint8_t>& usable = {}) {
  AlleleSizeInput in;
  in.names = names;
  in.num_haplotypes = static_cast<int>(names.size()) / loci;
  in.num_loci = loci;
  in.usable = usable;
  in.missing = '?';
  return read_allele_sizes(in);
}

}  // namespace

TEST(MicrosatDistances, AlleleNamesThatAreSizes) {
  const std::string huge = "1" + std::string(400, '0');
  const struct {
    std::string_view name;
    std::optional<double> size;
  } cases[] = {
      {"152", 152.0}, {"0", 0.0},           {"152.5", 152.5},      {"-3", -3.0},         {"007", 7.0},
      {"abc", std::nullopt}, {"15a", std::nullopt}, {"", std::nullopt},  {"1e3", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}, {"+5", std::nullopt},  {" 5", std::nullopt}, {"0x10", std::nullopt}, {huge, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(allele_size_value(c.name), c.size) << "'" << c.name << "'";
}

TEST(MicrosatDistances, SizesAreReadOncePerHaplotypeAndLocus) {
  // Locus 2 is not used: its letters are never read. Locus 4 has no flag and is used.
  const AlleleSizeReading r = read({"152", "?", "x", "10",  //
                                    "??", "160", "y", "12"},
                                   4, {1, 1, 0});
  ASSERT_TRUE(r.refused);  // "??" is not the missing-data name
  EXPECT_EQ(r.haplotype, 1);
  EXPECT_EQ(r.locus, 0);

  const AlleleSizeReading ok = read({"152", "?", "x", "10",  //
                                     "156", "160", "y", "12"},
                                    4, {1, 1, 0});
  ASSERT_FALSE(ok.refused);
  EXPECT_EQ(ok.table.num_haplotypes, 2);
  const auto a = ok.table.row(0), b = ok.table.row(1);
  EXPECT_EQ(a[0], 152.0);
  EXPECT_TRUE(std::isnan(a[1]));  // missing
  EXPECT_TRUE(std::isnan(a[2]));  // unused locus
  EXPECT_EQ(a[3], 10.0);
  EXPECT_EQ(b[1], 160.0);

  // A letter at a used locus is refused wherever it stands.
  const AlleleSizeReading bad = read({"152", "160", "164", "1x2"}, 2);
  ASSERT_TRUE(bad.refused);
  EXPECT_EQ(bad.haplotype, 1);
  EXPECT_EQ(bad.locus, 1);
}

TEST(MicrosatDistances, DifferentAllelesAndSquaredSizeDifferences) {
  const double nan = std::nan("");
  const struct {
    std::vector<double> a, b;
    double different, squared;
  } cases[] = {
      {{152, 160}, {152, 164}, 1.0, 16.0},
      {{152, 160}, {148, 164}, 2.0, 32.0},
      {{152, nan}, {150, 164}, 1.0, 4.0},  // a missing allele adds nothing
      {{nan, nan}, {150, 164}, 0.0, 0.0},
      {{100.5}, {100}, 1.0, 0.25},
      {{}, {}, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(microsat_distance(c.a, c.b, 0), c.different);
    EXPECT_EQ(microsat_distance(c.a, c.b, 1), c.squared);
    EXPECT_EQ(microsat_distance(c.a, c.b, 7), c.squared);  // any kind but 0
  }
}

TEST(MicrosatDistances, LowerTriangleLargestDistanceAndStop) {
  // (152, 160), (152, 164), (148, 164): squared 16, 32 (i=2, j=0), 16 (i=2, j=1).
  const AlleleSizeReading r = read({"152", "160", "152", "164", "148", "164"}, 2);
  RectMat m(3, 3);
  m(0, 1) = 9.0;  // above the diagonal: left alone
  int rows = 0;
  const MicrosatMatrixOutcome out = fill_microsat_distance_matrix(r.table, 1, m, [&rows] { return ++rows == 99; });
  EXPECT_FALSE(out.stopped);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(m(1, 0), 16.0);
  EXPECT_EQ(m(2, 0), 32.0);
  EXPECT_EQ(m(2, 1), 16.0);
  EXPECT_EQ(m(0, 1), 9.0);
  EXPECT_EQ(out.largest, 32);

  RectMat d(3, 3);
  EXPECT_EQ(fill_microsat_distance_matrix(r.table, 0, d, [] { return false; }).largest, 2);
  EXPECT_EQ(d(2, 0), 2.0);

  // A stop after the second row leaves the third unfilled.
  RectMat s(3, 3);
  rows = 0;
  EXPECT_TRUE(fill_microsat_distance_matrix(r.table, 1, s, [&rows] { return ++rows == 2; }).stopped);
  EXPECT_EQ(s(1, 0), 16.0);
  EXPECT_EQ(s(2, 0), 0.0);

  // Sizes far apart: the largest distance saturates instead of overflowing.
  const AlleleSizeReading far = read({"0", "100000000"}, 1);
  RectMat f(2, 2);
  EXPECT_EQ(fill_microsat_distance_matrix(far.table, 1, f, [] { return false; }).largest, 2147483647);
  EXPECT_EQ(f(1, 0), 1e16);

  // No locus: every distance 0, each row still reported.
  AlleleSizeTable none;
  none.num_haplotypes = 2;
  RectMat z(2, 2);
  rows = 0;
  EXPECT_EQ(fill_microsat_distance_matrix(none, 0, z, [&rows] { return ++rows == 99; }).largest, 0);
  EXPECT_EQ(rows, 2);
}

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "phase/genotype_limit.h"

namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

}  // namespace

TEST(GenotypeLimit, GenotypeSizeGrowsWithTheSequence) {
  // Two haplotypes per genotype, each one allele pointer per site.
  EXPECT_EQ(bytes_per_genotype(1000) - bytes_per_genotype(0), 2 * 1000 * sizeof(void*));
  EXPECT_EQ(bytes_per_genotype(-1), bytes_per_genotype(0));
  // 18 heterozygous sites of a 1000-site sequence: 2^17 genotypes of about 16.6 kB, about 2.2 GB.
  const double bytes = 131072.0 * static_cast<double>(bytes_per_genotype(1000));
  EXPECT_GT(bytes, 2.0e9);
  EXPECT_LT(bytes, 2.3e9);
}

TEST(GenotypeLimit, ThreeQuartersOfTheMemoryLeftAtMost) {
  struct Case {
    const char* what;
    std::uint64_t available;
    long loci;
    std::int64_t genotypes;
    bool fits;
  };
  const Case cases[] = {
      // About 2.2 GB against 3 GiB (3.2 GB): phased; 2^18 genotypes, 4.3 GB: refused.
      {"4 GiB, 18 heterozygous of 1000 sites", 4 * GiB, 1000, std::int64_t{1} << 17, true},
      {"4 GiB, 19 heterozygous of 1000 sites", 4 * GiB, 1000, std::int64_t{1} << 18, false},
      // 1.5 GiB (1.6 GB) for 2.2 GB.
      {"2 GiB, 18 heterozygous of 1000 sites", 2 * GiB, 1000, std::int64_t{1} << 17, false},
      // 22 heterozygous of 30 microsatellite loci: 2^21 genotypes of about 1 kB, 2.2 GB.
      {"4 GiB, 22 heterozygous of 30 loci", 4 * GiB, 30, std::int64_t{1} << 21, true},
      {"1 GiB, 22 heterozygous of 30 loci", 1 * GiB, 30, std::int64_t{1} << 21, false},
      {"no memory", 0, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(genotype_limit(c.available, c.loci) >= c.genotypes, c.fits) << genotype_limit(c.available, c.loci);
  }
  // A megabyte holds a few hundred genotypes of 100 sites (about 2.2 kB each).
  const std::int64_t small = genotype_limit(std::uint64_t{1} << 20, 100);
  EXPECT_GT(small, 300);
  EXPECT_LT(small, 500);
  // However large the memory, the haplotypes of the genotypes stay numbered by int.
  EXPECT_EQ(genotype_limit(std::numeric_limits<std::uint64_t>::max(), 1), std::int64_t{1} << 30);
}

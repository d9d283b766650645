#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "alleles/allele_db.h"
#include "popdata/phen_db.h"
#include "popdata/population.h"

namespace {

// Known phase: i1 (2147483647) and i2 (1) each hold one gene copy of only missing data,
// 2147483648 in all. The sum stops at the largest int instead of wrapping round to a
// negative one, which would read as a sample without such copies.
TEST(LargeCountsSum, UntypedGeneCopiesStopAtTheLargestInt) {
  TAlleleDB adb;
  for (const char* n : {"?", "A", "B"}) adb.add_allele(0, my_string(n), 1.0);
  const auto copy = [&](const char* allele) {
    TPopHaplotype h;
    h.add_allele(adb.find_allele(0, my_string(allele)));
    return h;
  };
  Population pop;
  pop.profile.GenotypicData = 1;
  pop.profile.GameticPhase = 1;
  pop.profile.MissingData = '?';
  for (const auto& [count, typed] : {std::pair{2147483647.0, "A"}, std::pair{1.0, "B"}}) {
    auto p = std::make_unique<TPhenotype>(my_string("i"), count);
    p->set_pseudo_hapl(copy("?"), 0);
    p->set_pseudo_hapl(copy(typed), 1);
    ASSERT_TRUE(pop.phen_db.phenotypes.add(std::move(p)));
  }
  EXPECT_EQ(pop.untyped_gene_copies(), INT_MAX);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "alleles/allele.h"
#include "input/haplo_def.h"
#include "samples/equal_haplotypes.h"

namespace {

// The classes of haplotypes at distance 0, worked out by hand from the class list of
// their matrix: each class opened by the first haplotype not yet placed, with the later
// ones at distance 0 from it. Two loci; alleles a and b at the first, c, d and the
// missing '?' at the second.
TEST(EqualHaplotypes, ClassesAreThoseOfTheMatrixOfDistances) {
  using namespace std::string_view_literals;
  TAllele a("A"sv, 0, 0), b("B"sv, 0, 0), c("C"sv, 0, 1), d("D"sv, 0, 1), missing("?"sv, 0, 1);
  struct Case {
    const char* what;
    std::vector<std::vector<TAllele*>> defs;
    std::vector<std::uint8_t> usable;
    std::vector<int> classes;
  };
  const Case cases[] = {
      {"equal and distinct definitions", {{&a, &c}, {&a, &d}, {&a, &c}, {&b, &c}, {&a, &d}}, {}, {0, 1, 0, 3, 1}},
      // d(1, 0) = 0 and d(2, 1) = 0, but d(2, 0) = 1: 1 joins 0, and 2 opens a class.
      {"zero distances that are not transitive", {{&a, &c}, {&a, &missing}, {&a, &d}}, {}, {0, 0, 2}},
      {"a missing allele opening a class", {{&a, &missing}, {&a, &c}, {&a, &d}, {&b, &c}}, {}, {0, 0, 0, 3}},
      {"a missing allele where the others differ", {{&a, &c}, {&b, &d}, {&a, nullptr}}, {}, {0, 1, 0}},
      {"a difference at an unused locus", {{&a, &c}, {&a, &d}, {&b, &d}}, {1, 0}, {0, 0, 2}},
      {"a definition too short", {{&a, &c}, {&b}, {&b, &d}}, {}, {0, 1, 1}},
      {"no definitions", {}, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::unique_ptr<HaploDef>> owned;
    std::vector<const HaploDef*> defs;
    for (const std::vector<TAllele*>& records : k.defs) {
      owned.push_back(std::make_unique<HaploDef>());
      owned.back()->alleles = AlleleRecords(records);
      defs.push_back(owned.back().get());
    }
    EXPECT_EQ(zero_distance_classes(defs, {}, 2, k.usable, '?'), k.classes);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "samples/haplotype_classes.h"

namespace {

// Distances given by their zero pairs: every pair not listed is at distance 1.
HaplotypeDistance zero_pairs(std::vector<std::pair<int, int>> zeros) {
  return [zeros](int a, int b) {
    if (a == b) return 0.0;
    for (const auto& [x, y] : zeros)
      if ((a == x && b == y) || (a == y && b == x)) return 0.0;
    return 1.0;
  };
}

TEST(HaplotypeClasses, ClassListByDistanceZeroToTheFirstPosition) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> zeros;
    std::vector<int> class_list;
  };
  const std::vector<Case> cases = {
      {"only 1 = 0", {{1, 0}}, {0, 1, -1, 2, -1}},
      // 1 = 0 and 2 = 1 but 2 != 0: the class list, which only looks at the position
      // opening each class, keeps {0, 1} and {2}.
      {"not transitive", {{1, 0}, {2, 1}}, {0, 1, -1, 2, -1}},
      {"all distinct", {}, {0, -1, 1, -1, 2, -1}},
      {"all equal", {{1, 0}, {2, 0}, {2, 1}}, {0, 1, 2, -1}},
      {"a later one matching two", {{2, 0}, {2, 1}}, {0, 2, -1, 1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(haplotype_class_list(3, zero_pairs(c.zeros)), c.class_list) << c.what;
}

TEST(HaplotypeClasses, ClassListOfAClassArray) {
  // Positions sharing a value form a class, in the order of their first position.
  EXPECT_EQ(haplotype_class_list(std::vector<int>{0, 1, 1, 3}), (std::vector<int>{0, -1, 1, 2, -1, 3, -1}));
  EXPECT_EQ(haplotype_class_list(std::vector<int>{5, 9, 5}), (std::vector<int>{0, 2, -1, 1, -1}));
  EXPECT_TRUE(haplotype_class_list(std::vector<int>{}).empty());
}

TEST(HaplotypeClasses, ClassStartsCountOneStartForAnEmptyList) {
  EXPECT_EQ(haplotype_class_starts(std::vector<int>{}), (std::vector<int>{0}));
  EXPECT_EQ(haplotype_class_starts(std::vector<int>{0, 1, -1, 2, -1}), (std::vector<int>{0, 3}));
  EXPECT_EQ(haplotype_class_starts(std::vector<int>{0, -1, 1, -1, 2, -1}), (std::vector<int>{0, 2, 4}));
  EXPECT_TRUE(haplotype_class_list(0, zero_pairs({})).empty());
}

}  // namespace

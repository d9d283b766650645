#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

TEST(HaplotypeClasses, ClassesOfTheSameZeroSetsAgainstTheClassList) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> zeros;
    std::vector<int> classes;
    std::vector<int> class_list;
  };
  const std::vector<Case> cases = {
      {"only 1 = 0", {{1, 0}}, {0, 0, 2}, {0, 1, -1, 2, -1}},
      // 1 = 0 and 2 = 1 but 2 != 0: 1 matches two haplotypes that differ and stays
      // apart from both; the class list, which only looks at the position opening each
      // class, keeps {0, 1} and {2}.
      {"not transitive", {{1, 0}, {2, 1}}, {0, 1, 2}, {0, 1, -1, 2, -1}},
      {"all distinct", {}, {0, 1, 2}, {0, -1, 1, -1, 2, -1}},
      {"all equal", {{1, 0}, {2, 0}, {2, 1}}, {0, 0, 0}, {0, 1, 2, -1}},
      // 2 = 0 and 2 = 1 with 0 != 1: 2 stays apart whichever comes first.
      {"a later one matching two", {{2, 0}, {2, 1}}, {0, 1, 2}, {0, 2, -1, 1, -1}},
  };
  const std::vector<int> positions = {0, 1, 2};
  for (const Case& c : cases) {
    EXPECT_EQ(haplotype_classes(positions, zero_pairs(c.zeros)), c.classes) << c.what;
    EXPECT_EQ(haplotype_class_list(3, zero_pairs(c.zeros)), c.class_list) << c.what;
  }
}

TEST(HaplotypeClasses, IdenticalHaplotypesShareAClassInEveryOrder) {
  // a = d, and c (with missing data) at distance 0 from a, b and d, while b differs
  // from a and d: {a, d}, {b}, {c} in every order of the four.
  std::vector<int> order = {0, 1, 2, 3};  // a b c d
  const std::vector<std::pair<int, int>> zeros = {{0, 3}, {0, 2}, {2, 3}, {1, 2}};
  do {
    const auto distance = [&](int p, int q) { return zero_pairs(zeros)(order[p], order[q]); };
    const std::vector<int> classes = haplotype_classes(std::vector<int>{0, 1, 2, 3}, distance);
    std::vector<int> class_of(4);
    for (int p = 0; p < 4; ++p) class_of[order[p]] = order[classes[p]];
    EXPECT_EQ(class_of[0], class_of[3]);
    EXPECT_NE(class_of[0], class_of[1]);
    EXPECT_NE(class_of[0], class_of[2]);
    EXPECT_NE(class_of[1], class_of[2]);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(HaplotypeClasses, ClassesHoldDefinitionIndicesNotPositions) {
  // Definitions at positions 0, 1, 2 with matrix indices 5, 7, 9: a class takes the
  // index of its first position.
  const std::vector<int> index = {5, 7, 9};
  EXPECT_EQ(haplotype_classes(index, zero_pairs({{1, 0}})), (std::vector<int>{5, 5, 9}));
  EXPECT_EQ(haplotype_classes(index, zero_pairs({{2, 1}})), (std::vector<int>{5, 7, 7}));
  EXPECT_EQ(haplotype_classes(index, zero_pairs({{1, 0}, {2, 1}, {2, 0}})), (std::vector<int>{5, 5, 5}));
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

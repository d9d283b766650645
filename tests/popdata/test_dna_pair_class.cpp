/*
 * Pins down classify_pair with a table of character pairs and is_ambiguity_code with accepted and
 * rejected characters; both are case-sensitive.
 */
#include <gtest/gtest.h>

#include "popdata/dna_pair_class.h"

TEST(DnaPairClass, TableOfClasses) {
  struct Case { char c1, c2; int cls; };
  // A with R is 0 because R can be A; C with R is 2 because both A and G are transversions from C.
  const Case cases[] = {
      {'A', 'G', 1}, {'G', 'A', 1}, {'C', 'T', 1}, {'T', 'C', 1},
      {'A', 'C', 2}, {'A', 'T', 2}, {'A', 'Y', 2}, {'G', 'Y', 2}, {'C', 'R', 2}, {'R', 'C', 2},
      {'Y', 'R', 2}, {'T', 'G', 2},
      {'A', '-', 3}, {'N', '-', 3}, {'B', '-', 3}, {'-', 'B', 3}, {'-', 'A', 3}, {'0', '-', 3},
      {'A', 'K', 4}, {'K', 'A', 4}, {'A', 'B', 4}, {'B', 'A', 4}, {'S', 'W', 4}, {'V', 'T', 4},
      {'0', '3', 4}, {'2', '1', 4},
      {'A', 'N', 0}, {'A', 'R', 0}, {'R', 'A', 0}, {'N', 'A', 0}, {'A', '?', 0}, {'-', '0', 0},
      {'a', 'g', 0}, {'A', 'g', 0}, {'X', '-', 0}, {'H', 'A', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_pair(c.c1, c.c2), c.cls) << c.c1 << " " << c.c2;
  }
}

TEST(DnaPairClass, AmbiguityCodes) {
  for (char c : std::string_view("RYMKSWHBVDN")) EXPECT_TRUE(is_ambiguity_code(c)) << c;
  // The explicit length 8 keeps the final NUL in the view, so it is tested too.
  for (char c : std::string_view("ACGT-?n\0", 8)) EXPECT_FALSE(is_ambiguity_code(c));
}

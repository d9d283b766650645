#include <gtest/gtest.h>

#include <vector>

#include "datatypes/substitution_site_marks.h"

namespace {

using Marks = std::vector<unsigned char>;

// A longer later sample grows the marks with zeros and keeps what earlier samples set;
// a shorter one only adds its marks.
TEST(SubstitutionSiteMarks, GrowWithoutWipingEarlierSamples) {
  substitution_site_marks.clear();
  const std::vector<int> first{0, 2};
  mark_substitution_sites(4, first);
  EXPECT_EQ(substitution_site_marks, (Marks{1, 0, 1, 0}));
  const std::vector<int> longer{5};
  mark_substitution_sites(6, longer);
  EXPECT_EQ(substitution_site_marks, (Marks{1, 0, 1, 0, 0, 1}));
  const std::vector<int> shorter{1};
  mark_substitution_sites(3, shorter);
  EXPECT_EQ(substitution_site_marks, (Marks{1, 1, 1, 0, 0, 1}));
  substitution_site_marks.clear();
}

}  // namespace

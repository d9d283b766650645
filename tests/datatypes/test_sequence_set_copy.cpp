#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "datatypes/sequence_set_copy.h"

namespace {

std::vector<std::string_view> views(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

// Sequences departing from the first in every way the copy keeps apart: a single site,
// sites close together and far apart, past the first's end, shorter, empty, all sites.
const std::vector<std::string> sample{
    "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGT",
    "ACGTACGTACGTACGTACCTACGTACGTACGTACGTACGT",
    "TCGTACGTAC-TACGTACGTACGTACGTACGTACGTACGG",
    "ACGTACGTACGTACGTACGTACGTACGTACGTACGTACGTAAAC",
    "ACGTACGTACGTACG",
    "",
    "GTACGTACGTACGTACGTACGTACGTACGTACGTACGTAC",
};

TEST(SequenceSetCopy, KnowsItsSequencesAndNoOtherOnes) {
  SequenceSetCopy copy;
  copy.assign(views(sample));
  // Other storage with the same texts.
  const std::vector<std::string> same = sample;
  EXPECT_TRUE(copy.same_as(views(same)));

  for (std::size_t k = 0; k < sample.size(); ++k) {
    for (std::size_t p = 0; p < sample[k].size(); ++p) {
      std::vector<std::string> changed = sample;
      changed[k][p] = changed[k][p] == 'N' ? 'A' : 'N';
      EXPECT_FALSE(copy.same_as(views(changed))) << k << " at " << p;
    }
    std::vector<std::string> longer = sample;
    longer[k] += 'A';
    EXPECT_FALSE(copy.same_as(views(longer))) << k;
    if (sample[k].empty()) continue;
    std::vector<std::string> shorter = sample;
    shorter[k].pop_back();
    EXPECT_FALSE(copy.same_as(views(shorter))) << k;
  }
  std::vector<std::string> fewer = sample;
  fewer.pop_back();
  EXPECT_FALSE(copy.same_as(views(fewer)));
  std::vector<std::string> swapped = sample;
  std::swap(swapped[1], swapped[2]);
  EXPECT_FALSE(copy.same_as(views(swapped)));

  // A gap found only where a sequence departs from the first.
  EXPECT_TRUE(copy.contains('-'));
  EXPECT_FALSE(copy.contains('N'));

  copy.clear();
  EXPECT_FALSE(copy.same_as(views(sample)));
  EXPECT_TRUE(copy.same_as({}));
}

}  // namespace

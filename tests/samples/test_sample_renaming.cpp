#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples/sample_renaming.h"

namespace {

std::string shown(const std::vector<SampleRenaming>& renamings) {
  std::string text;
  for (const SampleRenaming& r : renamings)
    text += std::to_string(r.sample) + "<" + std::to_string(r.first) + ":" + r.name + "/" +
            std::to_string(r.appendings) + " ";
  return text;
}

// A new name is one that no sample bears, whether written before or after the sample
// renamed: "P10" is taken by a later colony, so the second "P1" becomes "P101".
TEST(SampleRenaming, ANewNameIsNoOtherSamplesName) {
  const struct {
    std::vector<std::string> written;
    const char* renamed;  // sample<first:new name/appendings
  } cases[] = {
      {{"P1", "P2", "P1", "P10"}, "2<0:P101/2 "},
      {{"A", "A", "A"}, "1<0:A0/1 2<0:A01/2 "},
      {{"A", "A", "A0", "A01"}, "1<0:A012/3 "},
      {{"A", "A0", "A"}, "2<0:A01/2 "},
      {{"b", "a", "b", "a"}, "2<0:b0/1 3<1:a0/1 "},
      {{"a", "b"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(repeated_name_renamings(c.written)), c.renamed) << c.written[0];
}

}  // namespace

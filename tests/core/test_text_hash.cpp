#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/text_hash.h"

namespace {

// Every character counts, in the blocks and in the last characters, and so does the
// length: one changed character or a text one longer gives another hash.
TEST(LongTextHash, EveryCharacterAndTheLengthCount) {
  const LongTextHash hash;
  std::string base;
  for (int i = 0; i < 100; ++i) base += "ACGT"[(i * 7 + i / 3) % 4];
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 63u, 64u, 71u, 100u}) {
    const std::string text = base.substr(0, length);
    EXPECT_EQ(hash(text), hash(std::string(text))) << length;
    EXPECT_NE(hash(text), hash(text + 'A')) << length;
    EXPECT_NE(hash(text), hash(text + '\0')) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = text;
      changed[at] = changed[at] == 'A' ? 'C' : 'A';
      EXPECT_NE(hash(text), hash(changed)) << length << " at " << at;
    }
  }
}

}  // namespace

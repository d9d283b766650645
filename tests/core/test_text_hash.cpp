#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// A table of hashed texts takes the hash kept with each text and hashes no text itself:
// the same text kept with two hashes is two keys, two texts kept with one hash stay two
// keys, and a text hashed on its own is found by its text.
TEST(LongTextHash, TablesOfHashedTextsTakeTheHashKept) {
  std::unordered_map<HashedText, int, HashedText::Hash> table;
  table.try_emplace(HashedText("ACGT", 1), 1);
  EXPECT_TRUE(table.try_emplace(HashedText("ACGT", 2), 2).second);
  EXPECT_TRUE(table.try_emplace(HashedText("ACGA", 1), 3).second);
  EXPECT_FALSE(table.try_emplace(HashedText("ACGT", 1), 4).second);
  EXPECT_EQ(table.at(HashedText("ACGA", 1)), 3);
  EXPECT_EQ(HashedText("ACGT").hash, LongTextHash{}("ACGT"));
  EXPECT_EQ(rows_of_texts(std::vector<std::string_view>{"AC", "GT", "AC", "", "GT"}), (std::vector<int>{0, 1, 0, 2, 1}));
}

}  // namespace

#include <gtest/gtest.h>

#include "core/inline_list.h"

namespace {

TEST(InlineList, KeepsItsValuesInOrderInsideAndBeyondItsInlineRoom) {
  InlineList<int, 3> list;
  EXPECT_EQ(list.count(), 0);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(list.add(i * 7), i + 1);
    for (int k = 0; k <= i; ++k) ASSERT_EQ(list.data()[k], k * 7) << "after " << i + 1;
  }
  list[4] = -1;
  EXPECT_EQ(list.data()[4], -1);

  list.flush();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.add(5), 1);
  EXPECT_EQ(list[0], 5);
}

}  // namespace

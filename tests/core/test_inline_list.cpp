/*
 * Checks that a list with N inline places keeps its ints in order as it grows to 100 values, and
 * again after it is emptied.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "core/inline_list.h"

namespace {

// Fills past several doublings of the room, empties, and fills past the inline room again.
template <std::size_t N>
void expect_values_kept_in_order() {
  InlineList<int, N> list;
  EXPECT_EQ(list.count(), 0);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(list.add(i * 7), i + 1) << "N " << N;
    // The whole prefix is read again after each add, so a growth step that loses or shifts older
    // values fails at that step.
    for (int k = 0; k <= i; ++k) ASSERT_EQ(list.data()[k], k * 7) << "N " << N << " after " << i + 1;
  }
  list[4] = -1;
  EXPECT_EQ(list.data()[4], -1);

  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.add(5), 1);
  EXPECT_EQ(list[0], 5);
  for (int i = 1; i < static_cast<int>(N) + 3; ++i) ASSERT_EQ(list.add(i), i + 1);
  for (int i = 1; i < static_cast<int>(N) + 3; ++i) EXPECT_EQ(list[i], i) << "N " << N;
}

TEST(InlineList, KeepsItsValuesInOrderInsideAndBeyondItsInlineRoom) {
  expect_values_kept_in_order<1>();
  expect_values_kept_in_order<2>();
  expect_values_kept_in_order<3>();
}

}  // namespace

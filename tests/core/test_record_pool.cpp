#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/record_pool.h"

namespace {

// Counts destructions so the pool's ownership can be checked.
struct Counted {
  Counted(int v, int* counter) : value(v), destroyed(counter) {
    if (v < 0) throw std::invalid_argument("negative");
  }
  ~Counted() { ++*destroyed; }
  int value;
  int* destroyed;
};

TEST(RecordPool, RecordsKeepTheirAddressesAndOrderUntilCleared) {
  int destroyed = 0;
  std::vector<Counted*> made;
  {
    RecordPool<Counted> pool;
    // Enough records for many blocks, including several of the largest size.
    for (int i = 0; i < 20000; ++i) made.push_back(pool.make(i, &destroyed));
    EXPECT_EQ(pool.size(), 20000u);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(made[static_cast<std::size_t>(i)]->value, i);
    int next = 0;
    pool.for_each([&](Counted& c) {
      EXPECT_EQ(&c, made[static_cast<std::size_t>(next)]);
      ++next;
    });
    EXPECT_EQ(next, 20000);

    // A constructor that throws leaves no record behind.
    EXPECT_THROW(pool.make(-1, &destroyed), std::invalid_argument);
    EXPECT_EQ(pool.size(), 20000u);
    EXPECT_EQ(destroyed, 0);

    pool.clear();
    EXPECT_EQ(destroyed, 20000);
    EXPECT_EQ(pool.size(), 0u);
    pool.make(7, &destroyed);
  }
  EXPECT_EQ(destroyed, 20001);  // the destructor ends the last one
}

// A record whose size divides no block evenly, as the allele records' does not.
struct Wide {
  explicit Wide(int v) : value(v) {}
  int value;
  char padding[100] = {};
};

template <class T, class... Extra>
void expect_found_by_number(int n, Extra... extra) {
  RecordPool<T> pool;
  std::vector<T*> made;
  for (int i = 0; i < n; ++i) made.push_back(pool.make(i, extra...));
  const RecordPool<T>& read_only = pool;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    ASSERT_EQ(&pool[k], made[k]) << "record " << i << " of " << n;
    ASSERT_EQ(read_only[k].value, i);
  }
}

TEST(RecordPool, FindsEachRecordByItsNumber) {
  int destroyed = 0;
  // Through the growing blocks into many of the largest, and just past a block's end.
  for (int n : {1, 16, 17, 20000}) expect_found_by_number<Counted>(n, &destroyed);
  for (int n : {1, 1008, 1009, 1638, 1639, 5000}) expect_found_by_number<Wide>(n);
}

TEST(RecordPool, SwapMovesTheRecordsWithoutMovingThem) {
  int destroyed = 0;
  RecordPool<Counted> a;
  RecordPool<Counted> b;
  Counted* first = a.make(1, &destroyed);
  for (int i = 0; i < 40; ++i) b.make(i, &destroyed);
  a.swap(b);
  EXPECT_EQ(a.size(), 40u);
  ASSERT_EQ(b.size(), 1u);
  b.for_each([&](Counted& c) { EXPECT_EQ(&c, first); });
  a.make(99, &destroyed);  // fills the swapped-in last block further
  EXPECT_EQ(a.size(), 41u);
  a.clear();
  EXPECT_EQ(destroyed, 41);
  EXPECT_EQ(first->value, 1);
}

}  // namespace

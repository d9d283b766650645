/*
 * Pins down how the growable containers size themselves, fail, copy, order and own their elements,
 * and how the 1-based heapsorts order theirs. A container built with n starts with n + 1 slots and
 * grows by its step when an append finds it full. The pointer container deletes its elements
 * unless `owns` is 0, so tests that store addresses of locals clear that flag before adding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/my_vector.h"

namespace {

// `value` is the sort key; `tag` tells records of equal value apart, so the tests can see the
// order of ties.
struct Record {
  double value;
  int tag;
};

// Counts deletions so ownership can be checked.
struct Tracked {
  explicit Tracked(int* counter) : deleted(counter) {}
  ~Tracked() { ++*deleted; }
  int* deleted;
};

TEST(MyVector, GrowsByItsStepAndKeepsElements) {
  // 5 + 1 = 6 slots; the seventh append adds one step of 3, giving 9.
  my_vector<int> v(5, 3);
  EXPECT_EQ(v.capacity(), 6);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(v.add(i * 10), 1);
  EXPECT_EQ(v.capacity(), 9);
  EXPECT_EQ(v.count(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(v[i], i * 10);
}

// A growth step too large to allocate: the append fails and nothing is lost.
TEST(Containers, FailedGrowthKeepsTheOldBlock) {
  const long huge = 2000000000000000000L;
  my_vector<double> v(0, huge);
  EXPECT_EQ(v.add(1.5), 1);
  EXPECT_EQ(v.add(2.5), 0);
  EXPECT_EQ(v.count(), 1);
  EXPECT_EQ(v.capacity(), 1);
  EXPECT_EQ(v[0], 1.5);
  my_ptr_vector<int> p(0, huge);
  p.owns = 0;
  int a = 1, b = 2;
  EXPECT_EQ(p.add(&a), 1);
  EXPECT_EQ(p.add(&b), 0);
  // 0 is also the index of an insertion at the front, so the count and the first element checked
  // below show that nothing went in.
  EXPECT_EQ(p.add_sorted(&b), 0);
  EXPECT_EQ(p.count(), 1);
  EXPECT_EQ(p[0], &a);
}

TEST(MyVector, ResizeDiscardsAndCopyIsDeep) {
  my_vector<double> v(2, 4);
  v.add(1.5);
  v.cursor = 1;
  my_vector<double> c(0, 1);
  // The copy takes over capacity, count, cursor and step, replacing the 1 slot and step 1 that `c`
  // was built with.
  c = v;
  EXPECT_EQ(c.capacity(), 3);
  EXPECT_EQ(c.count(), 1);
  EXPECT_EQ(c.cursor, 1);
  EXPECT_EQ(c.delta(), 4);
  c[0] = 9.0;
  EXPECT_EQ(v[0], 1.5);
  // Here the capacity becomes exactly 4, without the extra slot the constructor adds.
  v.resize(4);
  EXPECT_EQ(v.capacity(), 4);
  EXPECT_EQ(v.count(), 0);
  EXPECT_EQ(v.cursor, 0);
}

TEST(MyVector, SortPutsSmallestFirstThenHeapsorts) {
  my_vector<double> v(3, 1);
  for (double x : {3.0, 1.0, 2.0}) v.add(x);
  v.sort();
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(v[2], 3.0);
  my_vector<double> one(1, 1);
  one.add(7.0);
  one.sort();
  EXPECT_EQ(one[0], 7.0);
}

TEST(Heapsort, SortsOneBasedAndNeverTouchesSlotZero) {
  // Slot 0 holds the smallest value, so a sort that included it would still leave it first; the 6
  // passed below counts only the slots after it.
  std::vector<double> a{-99.0, 5.0, 2.0, 9.0, 2.0, 0.5, 7.0};
  heapsort_doubles(6, a.data());
  EXPECT_EQ(a, (std::vector<double>{-99.0, 0.5, 2.0, 2.0, 5.0, 7.0, 9.0}));
  std::vector<double> single{-1.0, 3.0};
  heapsort_doubles(1, single.data());
  EXPECT_EQ(single, (std::vector<double>{-1.0, 3.0}));
}

TEST(Heapsort, TieOrderFollowsTheHeapsortSteps) {
  // Worked by hand through the 1-based heapsort: records with equal values (tags
  // 1 and 2, value 1) leave in the order 2, 1; ordering by std::sort would keep 1, 2.
  Record r1{1.0, 1}, r2{1.0, 2}, r3{0.0, 3};
  std::vector<Record*> a{nullptr, &r1, &r2, &r3};
  heapsort_FloatsAndPops(3, a.data());
  EXPECT_EQ(a[1]->tag, 3);
  EXPECT_EQ(a[2]->tag, 2);
  EXPECT_EQ(a[3]->tag, 1);
}

TEST(MyPtrVector, IndexingRules) {
  my_ptr_vector<int> v(9, 5);  // capacity 10
  v.owns = 0;
  int a = 1, b = 2, c = 3;
  v.add(&a);
  v.add(&b);
  v.add(&c);
  EXPECT_EQ(v[1], &b);
  // Reading an empty slot within the capacity extends the count to index + 1, here from 3 to 8;
  // index 10 is past the last slot and leaves it alone.
  EXPECT_EQ(v[7], nullptr);
  EXPECT_EQ(v.count(), 8);
  EXPECT_EQ(v[10], nullptr);
  EXPECT_EQ(v.count(), 8);
  int d = 4;
  v[12] = &d;  // the dummy slot: nothing stored in the array
  EXPECT_EQ(v.count(), 8);
  EXPECT_EQ(v[3], nullptr);
}

TEST(MyPtrVector, RemoveAndOwnership) {
  int deleted = 0;
  {
    my_ptr_vector<Tracked> v(2, 2);
    for (int i = 0; i < 3; ++i) v.add(std::make_unique<Tracked>(&deleted));
    Tracked* second = v[1];
    Tracked* third = v[2];
    EXPECT_EQ(v.remove(2147483647L), 0);
    EXPECT_EQ(v.count(), 3);
    EXPECT_EQ(v.remove(0), 1);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(v.count(), 2);
    EXPECT_EQ(v[0], second);
    EXPECT_EQ(v[1], third);
  }
  EXPECT_EQ(deleted, 3);

  // Declared before `borrowed`, so it outlives the container; its own destructor runs only after
  // the last check of `deleted`.
  Tracked kept(&deleted);
  my_ptr_vector<Tracked> borrowed(2, 2);
  borrowed.owns = 0;
  borrowed.add(&kept);
  borrowed.flush();
  EXPECT_EQ(borrowed.count(), 0);
  EXPECT_EQ(deleted, 3);
}

TEST(MyPtrVector, AddSortedKeepsDescendingOrderOlderFirst) {
  my_ptr_vector<Record> v(1, 1);
  EXPECT_EQ(v.add_sorted(new Record{5.0, 1}), 0);
  EXPECT_EQ(v.add_sorted(new Record{3.0, 2}), 1);
  EXPECT_EQ(v.add_sorted(new Record{4.0, 3}), 1);
  // The result is the index of insertion: the second 4.0 goes behind the first, at 2, ahead of
  // 3.0.
  EXPECT_EQ(v.add_sorted(new Record{4.0, 4}), 2);
  std::vector<int> tags;
  for (long i = 0; i < v.count(); ++i) tags.push_back(v[i]->tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 3, 4, 2}));
}

TEST(MyPtrVector, ResizeGivesNPlusOneEmptySlots) {
  my_ptr_vector<int> v(1, 1);
  v.owns = 0;
  int a = 0;
  v.add(&a);
  v.resize(4);
  EXPECT_EQ(v.capacity(), 5);
  EXPECT_EQ(v.count(), 0);
}

TEST(MyStringArray, GrowsAndResizesKeepingStrings) {
  my_string_array s(211, 10);
  // 212 slots hold strings 0 to 211; the 213th forces one step of 10, giving 222.
  for (int i = 0; i < 213; ++i) {
    my_string t;
    t = i;
    s.add(t);
  }
  EXPECT_EQ(s.capacity(), 222);
  EXPECT_EQ(s[0], "0");
  EXPECT_EQ(s[212], "212");
  // Unlike the resize of the other two containers, this one keeps the elements and their count.
  EXPECT_EQ(s.resize(300), 300);
  EXPECT_EQ(s.count(), 213);
  EXPECT_EQ(s[211], "211");
}

}  // namespace

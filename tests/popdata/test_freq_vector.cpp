#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <utility>

#include "popdata/allele.h"
#include "popdata/freq_vector.h"

namespace {

TEST(FreqVector, AbsentEmptyAndOwnedVectors) {
  EXPECT_EQ(sizeof(FreqVector), sizeof(double*));
  FreqVector v;
  EXPECT_FALSE(v);
  EXPECT_EQ(v.size(), 0);
  v.create(0);
  EXPECT_TRUE(v.present());
  EXPECT_EQ(v.size(), 0);
  v.create(3);
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[2], 0.0);
  v[2] = 7.5;

  FreqVector copy(v);
  v[2] = 1.0;
  ASSERT_EQ(copy.size(), 3);
  EXPECT_EQ(copy[2], 7.5);
  FreqVector moved(std::move(copy));
  EXPECT_FALSE(copy);  // a moved-from vector is absent
  EXPECT_EQ(moved[2], 7.5);
  moved = v;
  EXPECT_EQ(moved[2], 1.0);
  moved = FreqVector();
  EXPECT_FALSE(moved);

  EXPECT_THROW(v.create(-1), std::bad_alloc);
  EXPECT_FALSE(v);
  v.release();
  EXPECT_FALSE(v);
}

// A borrowed vector leaves its block to the owner; a copy of it owns its values and
// outlives the block.
TEST(FreqVector, BorrowedValuesStayWithTheirOwner) {
  auto block = std::make_unique<double[]>(2 * FreqVector::room(2));
  FreqVector first;
  FreqVector second;
  first.borrow(block.get(), 2);
  second.borrow(block.get() + FreqVector::room(2), 2);
  first[1] = 3.0;
  second[0] = 4.0;
  EXPECT_EQ(first.size(), 2);
  EXPECT_EQ(first[0], 0.0);
  EXPECT_EQ(second[1], 0.0);
  EXPECT_EQ(&second[0], block.get() + FreqVector::room(2) + 1);
  EXPECT_EQ(block[FreqVector::room(2)], 2.0) << "the length before the values";
  const FreqVector copy(first);
  first.release();
  EXPECT_FALSE(first);
  second.create(1);  // the borrowed block is not freed here
  block.reset();
  ASSERT_EQ(copy.size(), 2);
  EXPECT_EQ(copy[1], 3.0);
}

// The estimation values and the flag have their defaults until set, and a copy of a
// record takes them along.
TEST(AlleleRecord, RarelySetValuesAndCopies) {
  EXPECT_LE(sizeof(TAllele), 48u);
  TAllele a(my_string("A"), 2.0, 3);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.freq(), 0.0);
  EXPECT_EQ(a.accumulated(), 0.0);
  EXPECT_EQ(a.flag(), 1);
  EXPECT_EQ(TAllele().name, "UNDEF");
  a.set_freq(0.25);
  a.set_flag(0);
  a.position = 4;
  TAllele copy(a);
  a.set_freq(0.5);
  EXPECT_EQ(copy.freq(), 0.25);
  EXPECT_EQ(copy.flag(), 0);
  EXPECT_EQ(copy.count, 2.0);
  EXPECT_EQ(copy.locus, 3);
  EXPECT_EQ(copy.position, -1);
  copy = TAllele(my_string("a much longer name"), 1.0, 0);
  EXPECT_EQ(copy.name, "a much longer name");
  EXPECT_EQ(copy.freq(), 0.0);
  EXPECT_EQ(copy.flag(), 1);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <utility>

#include "alleles/allele.h"
#include "alleles/freq_vector.h"

namespace {

TEST(FreqVector, AbsentEmptyAndOwnedVectors) {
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
// outlives the block. Vectors borrowed side by side do not overlap.
TEST(FreqVector, BorrowedValuesStayWithTheirOwner) {
  for (const int n : {2, 3, 70000}) {
    SCOPED_TRACE(n);
    auto block = std::make_unique<double[]>(2 * static_cast<std::size_t>(n));
    FreqVector first;
    FreqVector second;
    first.borrow(block.get(), n);
    second.borrow(block.get() + n, n);
    first[0] = 3.0;
    first[n - 1] = 5.0;
    second[0] = 4.0;
    EXPECT_EQ(first.size(), n);
    EXPECT_EQ(second.size(), n);
    EXPECT_EQ(first[0], 3.0);
    EXPECT_EQ(first[n - 1], 5.0);
    EXPECT_EQ(block[static_cast<std::size_t>(n)], 4.0);
    const FreqVector copy(first);
    first.release();
    EXPECT_FALSE(first);
    EXPECT_EQ(first.size(), 0);
    second.create(1);  // the borrowed block is not freed here
    block.reset();
    ASSERT_EQ(copy.size(), n);
    EXPECT_EQ(copy[0], 3.0);
    EXPECT_EQ(copy[n - 1], 5.0);
  }
  // An empty borrowed vector is present.
  double none = 0.0;
  FreqVector empty;
  empty.borrow(&none, 0);
  EXPECT_TRUE(empty);
  EXPECT_EQ(empty.size(), 0);
  const FreqVector empty_copy(empty);
  EXPECT_TRUE(empty_copy);
  EXPECT_EQ(empty_copy.size(), 0);
}

// The estimation values and the flag have their defaults until set, and a copy of a
// record takes them along.
TEST(AlleleRecord, RarelySetValuesAndCopies) {
  TAllele a(my_string("A"), 2.0, 3);
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.freq(), 0.0);
  EXPECT_EQ(a.accumulated(), 0.0);
  EXPECT_EQ(a.flag(), 1);
  EXPECT_EQ(TAllele().name, "UNDEF");
  a.set_freq(0.25);
  a.set_flag(0);
  a.position = 4;
  EXPECT_EQ(a.aux_freqs(), nullptr);
  a.aux_freqs_to_fill().create(2);
  (*a.aux_freqs())[1] = 6.0;
  TAllele copy(a);
  a.set_freq(0.5);
  (*a.aux_freqs())[1] = 7.0;
  ASSERT_NE(copy.aux_freqs(), nullptr);
  EXPECT_EQ((*copy.aux_freqs())[1], 6.0) << "the copy owns its vector";
  EXPECT_EQ(copy.freq(), 0.25);
  EXPECT_EQ(copy.flag(), 0);
  EXPECT_EQ(copy.count, 2.0);
  EXPECT_EQ(copy.locus, 3);
  EXPECT_EQ(copy.position, -1);
  copy = TAllele(my_string("a much longer name"), 1.0, 0);
  EXPECT_EQ(copy.name, "a much longer name");
  EXPECT_EQ(copy.freq(), 0.0);
  EXPECT_EQ(copy.flag(), 1);
  EXPECT_EQ(copy.aux_freqs(), nullptr);
  a.release_aux_freqs();
  EXPECT_EQ(a.aux_freqs(), nullptr);
}

}  // namespace

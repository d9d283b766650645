/*
 * Checks when a stored distance matrix may be used again: the cache must recognise the inputs it
 * was stored with and refuse inputs that could give other distances. A single cache goes through
 * the whole test, so the order of the steps matters: each store replaces the matrix before it, and
 * the later checks rely on that.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "datatypes/dna_matrix_cache.h"

namespace {

// Owns the arrays that the input looks at. An element changed in place is seen through the input,
// but a change of length needs the view assigned again, as the cases with pop_back do. The list
// must not be empty, since the first sequence sets the number of sites, all usable at first.
struct Inputs {
  std::vector<std::string_view> sequences;
  std::vector<int> rows;
  std::vector<std::uint8_t> usable;
  DnaMatrixInput in;
  explicit Inputs(std::vector<std::string_view> s) : sequences(std::move(s)), usable(sequences.front().size(), 1) {
    in.sequences = sequences;
    in.usable = usable;
  }
};

}  // namespace

TEST(DnaMatrixCache, GivesBackTheMatrixOfTheSameInputsOnly) {
  Inputs base({"ACGT", "ACGA", "TCGA"});
  RectMat m(3, 3);
  // Each cell gets its own value, so a transposed copy would show: (1, 2) holds 12 and (2, 1)
  // holds 21.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m(i, j) = 10 * i + j;
  DnaMatrixCache cache;
  EXPECT_FALSE(cache.holds(base.in));
  cache.store(base.in, m, 7);
  ASSERT_TRUE(cache.holds(base.in));
  RectMat back(3, 3);
  cache.restore(back);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(back(i, j), 10 * i + j);
  EXPECT_EQ(cache.largest(), 7);

  // Without gaps the deletion weight weighs nothing; every other input counts.
  const std::vector<std::function<void(Inputs&)>> changes{
      [](Inputs& x) { x.in.method = 1; },
      [](Inputs& x) { x.in.scale = 2.0; },
      [](Inputs& x) { x.in.params.transition_weight = 0.5; },
      [](Inputs& x) { x.in.params.transversion_weight = 0.5; },
      [](Inputs& x) { x.in.params.gamma_a = 0.3; },
      [](Inputs& x) { x.in.params.missing = 'N'; },
      [](Inputs& x) { x.in.params.composition[2] = 0.25; },
      [](Inputs& x) { x.in.params.gc_content = 0.4; },
      [](Inputs& x) { x.usable[1] = 0; },
      [](Inputs& x) {
        x.usable.pop_back();
        x.in.usable = x.usable;
      },
      [](Inputs& x) { x.sequences[2] = "TCGG"; },
      [](Inputs& x) {
        x.sequences.pop_back();
        x.in.sequences = x.sequences;
      },
      [](Inputs& x) {
        x.rows = {0, 1, 1};
        x.in.rows = x.rows;
      },
  };
  for (std::size_t k = 0; k < changes.size(); ++k) {
    // Fresh inputs for each change, so that a refusal comes from that change alone.
    Inputs changed({"ACGT", "ACGA", "TCGA"});
    changes[k](changed);
    EXPECT_FALSE(cache.holds(changed.in)) << k;
  }
  Inputs no_deletion_weight({"ACGT", "ACGA", "TCGA"});
  no_deletion_weight.in.params.deletion_weight = 0.0;
  EXPECT_TRUE(cache.holds(no_deletion_weight.in));

  // Entries of one sequence sharing a row: the rows are part of the inputs.
  Inputs shared({"ACGT", "ACGT", "TCGA"});
  shared.rows = {0, 0, 1};
  shared.in.rows = shared.rows;
  RectMat rows(2, 2);
  rows(1, 0) = 2.0;
  cache.store(shared.in, rows, 2);
  EXPECT_TRUE(cache.holds(shared.in));
  EXPECT_FALSE(cache.holds(base.in));
  RectMat rows_back(2, 2);
  cache.restore(rows_back);
  EXPECT_EQ(rows_back(1, 0), 2.0);

  Inputs gapped({"AC-T", "ACGA", "TCGA"});
  // The matrix need not fit the sequences, as only the inputs are compared. With a gap among them
  // the deletion weight counts, so setting it to 0 below must give a miss.
  cache.store(gapped.in, m, 7);
  EXPECT_TRUE(cache.holds(gapped.in));
  EXPECT_FALSE(cache.holds(base.in));
  gapped.in.params.deletion_weight = 0.0;
  EXPECT_FALSE(cache.holds(gapped.in));

  cache.clear();
  EXPECT_FALSE(cache.holds(base.in));
}

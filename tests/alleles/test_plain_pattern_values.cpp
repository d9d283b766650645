#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/plain_pattern_values.h"

namespace {

// The loci kept without records that share a list take its value once worked out; a
// locus of records, and a list of other counts, are worked out. Loci: A 1, C 1, A 1,
// A 2, a locus of records, A 1, C 1: worked out at 0, 1, 3, 4 and 4 again.
TEST(PlainPatternValues, ListsSharedByLociAreWorkedOutOnce) {
  TAlleleDB db;
  for (const char* name : {"A", "C", "A", "A", "long name", "A", "C"}) db.add_allele(static_cast<int>(db.num_loci()), my_string(name), 1.0);
  db.add_allele(3, my_string("A"), 1.0);
  PlainPatternValues<std::string> values;
  std::vector<long> worked_out;
  std::vector<std::string> got;
  for (long k = 0; k < db.num_loci(); ++k)
    for (int twice = 0; twice < (k == 4 ? 2 : 1); ++twice)
      got.push_back(values.at(db, k, [&] {
        worked_out.push_back(k);
        return std::to_string(k);
      }));
  EXPECT_EQ(worked_out, (std::vector<long>{0, 1, 3, 4, 4}));
  EXPECT_EQ(got, (std::vector<std::string>{"0", "1", "0", "3", "4", "4", "0", "1"}));
  EXPECT_EQ(values.taken(), 3u);
}

}  // namespace

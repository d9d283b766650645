#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "haplotype_sample_fixture.h"

namespace {

using zeltest::HaplotypeSampleTest;

using ConventionalFstMatrixTest = HaplotypeSampleTest;

// Conventional F-statistics count haplotypes: every entry of the list differs from every
// other, also where their alleles are the same, differ only at a locus that is not
// usable, or differ only where one carries the missing allele.
TEST_F(ConventionalFstMatrixTest, EveryHaplotypeDiffersFromEveryOther) {
  for (const int type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    data_type_code = type;
    pop.hapl_list.flush();
    pop.sample_size = 0;
    hapl("h0", "", {"100", "200", "300"}, 2);
    hapl("h1", "", {"100", "200", "300"}, 1);  // the same alleles under another name
    hapl("h2", "", {"100", "200", "301"}, 1);  // another allele at the unusable third locus
    hapl("h3", "", {"100", "?", "300"}, 1);    // the missing allele where h0 has one
    pop.locus_usable = {1, 1, 0};
    std::ostringstream out;
    ASSERT_EQ(pop.compute_dist_mat_for_conventional_FST(out, www), 1);
    const std::string blank(8, ' '), zero = "  0.0000", one = "  1.0000";
    EXPECT_EQ(out.str(), blank + zero + zero + zero + "\n" +   //
                             one + blank + zero + zero + "\n" +  //
                             one + one + blank + zero + "\n" +   //
                             one + one + one + blank + "\n");
    ASSERT_TRUE(pop.distance_matrix);
    EXPECT_EQ((*pop.distance_matrix)(3, 0), 1.0);
  }
}

TEST_F(ConventionalFstMatrixTest, FrequencyDataGetAConstantMatrixAndNothingWritten) {
  data_type_code = 4;
  hapl("x1", "", {"A"}, 3);
  std::ostringstream out;
  ASSERT_EQ(pop.compute_dist_mat_for_conventional_FST(out, www), 1);
  EXPECT_EQ(out.str(), "");
  ASSERT_TRUE(pop.distance_matrix);
  EXPECT_EQ((*pop.distance_matrix)(0, 0), 0.0);
  EXPECT_EQ((*pop.distance_matrix)(5, 1), 1.0);
}

TEST_F(ConventionalFstMatrixTest, FailuresStopsAndBadStreams) {
  std::ostringstream out;
  // Empty list.
  EXPECT_EQ(pop.compute_dist_mat_for_conventional_FST(out, www), 0);
  EXPECT_NE(log().find("\"PopGenetics::compute_dist_mat_for_conventional_FST()\" : haplotype list is empty"),
            std::string::npos);

  // A failed stream: the matrix is built, nothing written.
  data_type_code = 1;
  hapl("h0", "", {"A"}, 1);
  hapl("h1", "", {"B"}, 1);
  out.setstate(std::ios::failbit);
  EXPECT_EQ(pop.compute_dist_mat_for_conventional_FST(out, www), 1);
  ASSERT_TRUE(pop.distance_matrix);
  EXPECT_EQ((*pop.distance_matrix)(1, 0), 1.0);

  // A stop during the loop leaves no half-built matrix behind.
  std::ostringstream good;
  www.StopFlag = 1;
  EXPECT_EQ(pop.compute_dist_mat_for_conventional_FST(good, www), 0);
  EXPECT_FALSE(pop.distance_matrix);
  EXPECT_EQ(good.str(), "");

  // No distinct haplotype counted.
  www.StopFlag = 0;
  pop.num_entries = 0;
  EXPECT_EQ(pop.compute_dist_mat_for_conventional_FST(good, www), 0);
  EXPECT_FALSE(pop.distance_matrix);
}

}  // namespace

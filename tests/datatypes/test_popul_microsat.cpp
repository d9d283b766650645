#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datatypes/data_type_classes.h"
#include "microsat_fixture.h"

using PopulMicrosatTest = MicrosatSampleTest;

TEST_F(PopulMicrosatTest, DataTypeTwoMakesAMicrosatelliteSampleWithSquaredSizesByDefault) {
  const auto p = new_population(2);
  const auto* m = dynamic_cast<const PopulMicrosat*>(p.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->distance_kind, 1);
  EXPECT_EQ(m->mean_gene_diversity, 0.0);
  EXPECT_EQ(m->mean_pairwise_diff, 0.0);
}

TEST_F(PopulMicrosatTest, CheckCorrectsTheSampleSizeAndRefusesAWrongHaplotypeCount) {
  // An empty list is accepted as it is.
  ms.sample_size = 7;
  EXPECT_EQ(ms.check_data(), 1);
  EXPECT_EQ(ms.sample_size, 7);

  hapl({"152", "160"}, 3);
  hapl({"152", "164"}, 1);
  ms.sample_size = 5;
  EXPECT_EQ(ms.check_data(), 0);
  EXPECT_EQ(ms.sample_size, 4);
  EXPECT_TRUE(has(log.text(), "[WARNING # 1] from function \"PopulMicrosat::check_data()\" : sum of haplotype frequencies"));

  ms.num_entries = 3;
  EXPECT_EQ(ms.check_data(), 0);
  EXPECT_EQ(ms.num_entries, 3);
  EXPECT_TRUE(has(log.text(), "[ERROR # 1] from function \"PopulMicrosat::check_data()\" : number of haplotypes does not"));

  // Genotypes of known phase take the number of entries without a report; a size of 0
  // becomes the sum.
  ms.profile.GenotypicData = 1;
  ms.profile.GameticPhase = 1;
  ms.sample_size = 0;
  EXPECT_EQ(ms.check_data(), 1);
  EXPECT_EQ(ms.num_entries, 2);
  EXPECT_EQ(ms.sample_size, 4);
}

// Counts 3, 2, 1 of (152, 160), (152, 164), (156, 164): numbers of different alleles
// 1, 2 and 1. Worked out by hand: S = 3*2*1 + 3*1*2 + 2*1*1 = 14 over 15 pairs,
// pi = 14/15, Tajima's (1993) variance (126 pi + 90 pi^2) / 360 -> s.d. 0.737865;
// pi / 2 loci = 0.466667, Nei's variance 7/30 pi_L + 90/270 pi_L^2 -> s.d. 0.426006.
TEST_F(PopulMicrosatTest, DistancesAndMolecularDiversityOfASmallSample) {
  hapl({"152", "160"}, 3);
  hapl({"152", "164"}, 2);
  hapl({"156", "164"}, 1);
  ms.identify_haplotypes(www);
  ASSERT_EQ(ms.num_usable_loci, 2);

  ms.distance_kind = 1;
  ASSERT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 1);
  RectMat& d = *ms.distance_matrix;
  EXPECT_EQ(d(1, 0), 16.0);
  EXPECT_EQ(d(2, 0), 32.0);
  EXPECT_EQ(d(2, 1), 16.0);
  EXPECT_EQ(ms.max_pairwise_distance, 32);
  // Squared size differences are no counts of differences: every diversity value is 0.
  ASSERT_EQ(ms.compute_molecular_diversity(www), 1);
  EXPECT_EQ(ms.mean_pairwise_diff, 0.0);
  EXPECT_EQ(ms.mean_gene_diversity, 0.0);

  ms.distance_kind = 0;
  ASSERT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ((*ms.distance_matrix)(1, 0), 1.0);
  EXPECT_EQ((*ms.distance_matrix)(2, 0), 2.0);
  EXPECT_EQ(ms.max_pairwise_distance, 2);
  ASSERT_EQ(ms.compute_molecular_diversity(www), 1);
  EXPECT_NEAR(ms.mean_pairwise_diff, 14.0 / 15.0, 1e-12);
  EXPECT_NEAR(ms.mean_pairwise_diff_sd, 0.7378647873726218, 1e-12);
  EXPECT_NEAR(ms.mean_gene_diversity, 7.0 / 15.0, 1e-12);
  EXPECT_NEAR(ms.mean_gene_diversity_sd, 0.4260064336151292, 1e-12);
  EXPECT_TRUE(has(log.text(), "\t\tBeginning distance computations ...\n\t\tdone ! ("));
}

TEST_F(PopulMicrosatTest, MissingAndUnusableLociAddNothing) {
  // Locus 1 is missing in 2 of 4 copies: above the allowed 25 %, it is not used.
  www.AllowedLevelOfMissingData = 0.25;
  hapl({"?", "160", "10"}, 1);
  hapl({"?", "164", "12"}, 1);
  hapl({"150", "?", "12"}, 1);
  hapl({"154", "160", "12"}, 1);
  ms.identify_haplotypes(www);
  EXPECT_EQ(ms.locus_usable, (std::vector<std::uint8_t>{0, 1, 1}));
  ms.distance_kind = 1;
  ASSERT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 1);
  RectMat& d = *ms.distance_matrix;
  EXPECT_EQ(d(1, 0), 16.0 + 4.0);
  EXPECT_EQ(d(2, 0), 4.0);   // locus 2 missing in haplotype 3
  EXPECT_EQ(d(3, 2), 0.0);   // 150 against 154 at the unused locus
  EXPECT_EQ(d(3, 1), 16.0);
}

TEST_F(PopulMicrosatTest, AnAlleleThatIsNoSizeIsRefusedByNameAndLeavesNoMatrix) {
  hapl({"152", "160"}, 2);
  hapl({"152", "16O"}, 1);
  ms.identify_haplotypes(www);
  ms.distance_kind = 0;
  EXPECT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(ms.distance_matrix, nullptr);
  const std::string text = log.text();
  EXPECT_TRUE(has(text, "[ERROR # 1] from function \"PopulMicrosat::compute_distance_matrix()\" : microsatellite allele "
                        "not coded as an integer value"));
  EXPECT_TRUE(has(text, "Allele \"16O\" at locus 2 of haplotype \"h2\" in sample \"pop1\" is not an allele size"));
  // The diversity asks for the matrix again, and reports that there is none.
  EXPECT_EQ(ms.compute_molecular_diversity(www), 1);
  EXPECT_TRUE(has(log.text(), "distance matrix does not exist"));
}

TEST_F(PopulMicrosatTest, GenotypesIdentifiedByTheirPhenotypesHaveNoUsableFlagsAndEveryLocusCounts) {
  ms.profile.GenotypicData = 1;
  ms.profile.GameticPhase = 0;
  phen({"152", "160"}, {"156", "160"}, 1);
  hapl({"152", "160"}, 1);
  hapl({"156", "164"}, 1);
  ms.identify_haplotypes(www);  // through the phenotypes: no usable-locus flags
  EXPECT_TRUE(ms.locus_usable.empty());
  ms.distance_kind = 0;
  ASSERT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ((*ms.distance_matrix)(1, 0), 2.0);
}

TEST_F(PopulMicrosatTest, EdgeSamplesOfTheDiversity) {
  // An empty list: 108 from the matrix and from the diversity.
  EXPECT_EQ(ms.compute_molecular_diversity(www), 0);
  EXPECT_EQ(count_of(log.text(), "haplotype list is empty"), 2);

  // One haplotype of 4 copies: a 1 x 1 matrix of 0, every value 0.
  hapl({"152", "160"}, 4);
  ms.identify_haplotypes(www);
  ms.distance_kind = 0;
  ms.mean_gene_diversity = 9.0;
  ASSERT_EQ(ms.compute_molecular_diversity(www), 1);
  ASSERT_NE(ms.distance_matrix, nullptr);
  EXPECT_EQ(ms.distance_matrix->nrows(), 1);
  EXPECT_EQ(ms.mean_pairwise_diff, 0.0);
  EXPECT_EQ(ms.mean_gene_diversity, 0.0);
  EXPECT_EQ(ms.mean_gene_diversity_sd, 0.0);
}

TEST_F(PopulMicrosatTest, AStopRequestLeavesNoPartlyFilledMatrix) {
  hapl({"152", "160"}, 1);
  hapl({"156", "164"}, 1);
  ms.identify_haplotypes(www);
  www.StopFlag = 1;
  EXPECT_EQ(ms.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(ms.distance_matrix, nullptr);
}

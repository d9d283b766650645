#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "alleles/allele.h"
#include "datatypes/data_type_classes.h"
#include "datatypes/standard_distances.h"
#include "input/haplo_def.h"
#include "standard_fixture.h"

using PopulStandardTest = StandardSampleTest;

TEST_F(PopulStandardTest, StandardFrequencyAndOtherDataTypesMakeASampleWhoseResultsStartAtZero) {
  for (int type : {3, 4, 7}) {
    const auto p = new_population(type);
    const auto* s = dynamic_cast<const PopulStandard*>(p.get());
    ASSERT_NE(s, nullptr) << type;
    EXPECT_EQ(s->mean_gene_diversity, 0.0);
    EXPECT_EQ(s->mean_gene_diversity_sd, 0.0);
    EXPECT_EQ(s->mean_pairwise_differences, 0.0);
    EXPECT_EQ(s->mean_pairwise_differences_sd, 0.0);
  }
}

TEST_F(PopulStandardTest, CheckCorrectsTheSampleSizeAndTheKnownPhaseHaplotypeCount) {
  // An empty list is accepted as it is.
  sample.sample_size = 7;
  EXPECT_EQ(sample.check_data(), 1);
  EXPECT_EQ(sample.sample_size, 7);

  hapl({"a", "b"}, 12);
  hapl({"a", "c"}, 8);
  sample.sample_size = 22;
  EXPECT_EQ(sample.check_data(), 0);
  EXPECT_EQ(sample.sample_size, 20);
  EXPECT_TRUE(has(log.text(), "[WARNING # 1] from function \"PopulStandard::check_data()\" : sum of haplotype"));
  sample.sample_size = 0;
  EXPECT_EQ(sample.check_data(), 1);
  EXPECT_EQ(sample.sample_size, 20);
  EXPECT_EQ(count_of(log.text(), "WARNING"), 1);

  // A declared number of haplotypes that differs from the list: a warning for
  // haplotypic data, which keeps it; corrected silently for genotypes of known phase.
  sample.num_entries = 3;
  EXPECT_EQ(sample.check_data(), 0);
  EXPECT_EQ(sample.num_entries, 3);
  EXPECT_TRUE(has(log.text(), "[WARNING # 2] from function \"PopulStandard::check_data()\" : number of haplotypes"));
  sample.profile.GenotypicData = 1;
  sample.profile.GameticPhase = 1;
  EXPECT_EQ(sample.check_data(), 1);
  EXPECT_EQ(sample.num_entries, 2);
  EXPECT_EQ(count_of(log.text(), "WARNING"), 2);
}

// Distances: the missing symbol alone never differs, whichever side carries it; "?x"
// is an allele like any other.
TEST_F(PopulStandardTest, DistancesAndMolecularDiversityOverTheUsableLoci) {
  add_small_table();
  const struct {
    double level;
    int usable;
    double d[4][4];  // lower triangle
    int largest;
    double pi, pi_sd, h, h_sd;
  } cases[] = {
      // Loci 2 and 3 are missing in 2 of 8 copies: usable at 25 %, not at 20 %.
      {0.25, 3, {{0}, {1}, {2, 2}, {1, 0, 2}}, 2, 0.928571428571, 0.710244136070, 0.309523809524, 0.269686997383},
      {0.20, 1, {{0}, {1}, {0, 1}, {1, 0, 1}}, 1, 0.571428571429, 0.513440400386, 0.571428571429, 0.584875789393},
  };
  for (const auto& c : cases) {
    www.AllowedLevelOfMissingData = c.level;
    EXPECT_EQ(sample.identify_haplotypes(www), 1);
    ASSERT_EQ(sample.num_usable_loci, c.usable) << c.level;
    ASSERT_EQ(sample.compute_distance_matrix(nullptr, www, 0), 1);
    RectMat& d = *sample.distance_matrix;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < i; ++j) EXPECT_EQ(d(i, j), c.d[i][j]) << c.level << " " << i << "," << j;
      EXPECT_EQ(d(i, i), 0.0);
    }
    EXPECT_EQ(d(0, 3), 0.0);  // the upper triangle stays empty
    EXPECT_EQ(sample.max_pairwise_distance, c.largest);
    ASSERT_EQ(sample.compute_molecular_diversity(www), 1);
    EXPECT_NEAR(sample.mean_pairwise_differences, c.pi, 1e-11) << c.level;
    EXPECT_NEAR(sample.mean_pairwise_differences_sd, c.pi_sd, 1e-11) << c.level;
    EXPECT_NEAR(sample.mean_gene_diversity, c.h, 1e-11) << c.level;
    EXPECT_NEAR(sample.mean_gene_diversity_sd, c.h_sd, 1e-11) << c.level;
  }
  EXPECT_TRUE(has(log.text(), "\t\tBeginning distance computations ...\n\t\tdone ! ("));
}

TEST_F(PopulStandardTest, GenotypesIdentifiedByTheirPhenotypesCountEveryLocus) {
  sample.profile.GenotypicData = 1;
  sample.profile.GameticPhase = 0;
  phen({"a", "b"}, {"c", "b"}, 1);
  hapl({"a", "b"}, 1);
  hapl({"c", "d"}, 1);
  sample.identify_haplotypes(www);  // through the phenotypes: no usable-locus flags
  EXPECT_TRUE(sample.locus_usable.empty());
  ASSERT_EQ(sample.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ((*sample.distance_matrix)(1, 0), 2.0);
}

TEST_F(PopulStandardTest, EdgeSamplesOfTheDiversity) {
  // An empty list: 108 from the matrix and from the diversity, each naming itself.
  EXPECT_EQ(sample.compute_molecular_diversity(www), 0);
  const std::string text = log.text();
  EXPECT_TRUE(has(text, "from function \"PopulStandard::compute_distance_matrix()\" : haplotype list is empty"));
  EXPECT_TRUE(has(text, "from function \"PopulStandard::compute_molecular_diversity(settings& www)\" : haplotype"));

  // One haplotype of 5 copies: a 1 x 1 matrix of 0, every value 0.
  hapl({"a", "b"}, 5);
  sample.identify_haplotypes(www);
  sample.mean_gene_diversity = 9.0;
  sample.mean_pairwise_differences_sd = 9.0;
  ASSERT_EQ(sample.compute_molecular_diversity(www), 1);
  ASSERT_NE(sample.distance_matrix, nullptr);
  EXPECT_EQ(sample.distance_matrix->nrows(), 1);
  EXPECT_EQ((*sample.distance_matrix)(0, 0), 0.0);
  EXPECT_EQ(sample.max_pairwise_distance, 0);
  EXPECT_EQ(sample.mean_gene_diversity, 0.0);
  EXPECT_EQ(sample.mean_pairwise_differences_sd, 0.0);

  // A first haplotype without a definition text computes nothing.
  defs.front()->definition = "";
  sample.mean_gene_diversity = 9.0;
  EXPECT_EQ(sample.compute_molecular_diversity(www), 1);
  EXPECT_EQ(sample.mean_gene_diversity, 9.0);
}

TEST_F(PopulStandardTest, AStopRequestLeavesNoPartlyFilledMatrix) {
  hapl({"a", "b"}, 1);
  hapl({"c", "d"}, 1);
  sample.identify_haplotypes(www);
  www.StopFlag = 1;
  EXPECT_EQ(sample.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(sample.distance_matrix, nullptr);
}

TEST(AlleleRecordDistance, ComparesRecordsNotNames) {
  // Two records of the same name at one locus are different alleles; a record that is
  // missing data, or a locus that is not used, adds nothing.
  TAllele a1(my_string("A"), 1, 0), a2(my_string("A"), 1, 0), miss(my_string("?"), 1, 1), b1(my_string("B"), 1, 1),
      c1(my_string("C"), 1, 2), d1(my_string("D"), 1, 2);
  HaploDef h1, h2;
  h1.alleles = {&a1, &miss, &c1};
  h2.alleles = {&a2, &b1, &d1};
  const HaploDef* defs[] = {&h1, &h2};
  const struct {
    std::vector<std::uint8_t> usable;
    int expected;
  } cases[] = {{{1, 1, 1}, 2}, {{1, 1, 0}, 1}, {{1}, 2}, {{}, 2}};
  for (const auto& c : cases) {
    const AlleleRecordTable t = read_allele_records(defs, 3, c.usable, '?');
    EXPECT_EQ(allele_record_distance(t.row(1), t.row(0)), c.expected) << c.usable.size();
  }
}

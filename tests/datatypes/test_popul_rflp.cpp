#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datatypes/popul_rflp.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/settings.h"

namespace {

class PopulRFLPTest : public ::testing::Test {
 protected:
  PopulRFLPTest() {
    locus_separator = 0;
    substitution_site_marks.clear();
    www.AllowedLevelOfMissingData = 0.0;
  }
  ~PopulRFLPTest() override {
    locus_separator = saved_separator_;
    substitution_site_marks.clear();
  }

  void add(PopulRFLP& sample, const char* definition, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = definition;
    sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
    sample.sample_size += count;
  }
  void add(const char* definition, int count) { add(rflp, definition, count); }
  // Six gene copies, three haplotypes over 7 sites at distances 1, 1 and 2.
  void add_standard_sample() {
    add("0110100", 3);
    add("0110101", 2);
    add("1110100", 1);
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  zeltest::LogCapture log;
  std::vector<std::unique_ptr<HaploDef>> defs;
  PopulRFLP rflp;
  settings www;

 private:
  char saved_separator_ = locus_separator;
};

}  // namespace

TEST_F(PopulRFLPTest, FreshObject) {
  EXPECT_EQ(rflp.deletion_weight, 1.0);
  EXPECT_EQ(rflp.distance_method, 0);
  EXPECT_EQ(rflp.site_diversity, 0.0);
  EXPECT_EQ(rflp.mean_pairwise_diff, 0.0);
  EXPECT_TRUE(rflp.site_substitution.empty());
  EXPECT_TRUE(rflp.site_deletion.empty());
  EXPECT_TRUE(rflp.locus_usable.empty());
  EXPECT_EQ(rflp.distance_matrix, nullptr);
  EXPECT_EQ(rflp.distance_function, nullptr);
}

TEST_F(PopulRFLPTest, CheckDataCorrectsAndWarns) {
  // Counts adding up to 10 under a declared size of 12, a declared number of
  // haplotypes that is not the list's, and definitions of two lengths.
  add("0101", 6);
  add("01011", 4);
  add("0101", 0);
  rflp.sample_size = 12;
  rflp.num_entries = 5;
  EXPECT_EQ(rflp.check_data(), 0);
  EXPECT_EQ(rflp.sample_size, 10.0);
  EXPECT_TRUE(logged("from function \"PopulRFLP::check_data()\" : sum of haplotype frequencies do not Add up to specified number"));
  EXPECT_TRUE(logged("from function \"PopulRFLP::check_data\" : number of haplotypes does not correspond to initial value"));
  EXPECT_TRUE(logged("from function \"PopulRFLP::check_data()\" : RFLP haplotypes have different length"));

  // Genotypic data of known phase take the list's number of haplotypes silently.
  PopulRFLP known;
  known.profile.GenotypicData = 1;
  known.profile.GameticPhase = 1;
  add(known, "01", 2);
  add(known, "11", 2);
  known.num_entries = 1;
  EXPECT_EQ(known.check_data(), 1);
  EXPECT_EQ(known.num_entries, 2);
  EXPECT_EQ(known.sample_size, 4.0);

  PopulRFLP empty;
  EXPECT_EQ(empty.check_data(), 1);
}

TEST_F(PopulRFLPTest, IdentificationMarksSubstitutionSitesAcrossSamples) {
  add("0?1-", 1);
  add("?01-", 2);
  add("?11-", 1);
  www.AllowedLevelOfMissingData = 0.5;
  ASSERT_EQ(rflp.identify_haplotypes(www), 1);
  EXPECT_EQ(rflp.reference_hapl_name, "Arbitrary reference haplotype");
  EXPECT_EQ(rflp.reference_hapl, "001-");
  EXPECT_EQ(rflp.missing_data_level, 0.5);
  // Site 0: 3 of 4 copies missing; site 1: one missing, 0 against 1; site 3: a
  // deletion shared by every copy.
  EXPECT_EQ(rflp.locus_usable, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(rflp.polymorphic_loci, (std::vector<std::uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(rflp.locus_missing_freq, (std::vector<double>{0.75, 0.25, 0.0, 0.0}));
  EXPECT_EQ(rflp.num_usable_loci, 2);
  EXPECT_EQ(rflp.num_polymorphic_loci, 1);
  EXPECT_EQ(rflp.sites_with_substitutions, 1);
  EXPECT_EQ(substitution_site_marks, (std::vector<unsigned char>{0, 1, 0, 0}));

  // A later sample with longer definitions keeps the marks already set.
  PopulRFLP second;
  add(second, "000000", 1);
  add(second, "000010", 1);
  ASSERT_EQ(second.identify_haplotypes(www), 1);
  EXPECT_EQ(substitution_site_marks, (std::vector<unsigned char>{0, 1, 0, 0, 1, 0}));

  PopulRFLP empty;
  EXPECT_EQ(empty.identify_haplotypes(www), 0);
}

TEST_F(PopulRFLPTest, UnknownPhaseComparesPhenotypesWithoutReference) {
  rflp.profile.GenotypicData = 1;
  rflp.profile.GameticPhase = 0;
  add("0101", 2);
  add("0111", 2);
  EXPECT_EQ(rflp.identify_haplotypes(www), 1);
  EXPECT_TRUE(rflp.reference_hapl.is_empty());
  EXPECT_TRUE(rflp.site_substitution.empty());
}

TEST_F(PopulRFLPTest, DistanceMatrixOfEachMethodAndScale) {
  add_standard_sample();
  ASSERT_EQ(rflp.identify_haplotypes(www), 1);
  ASSERT_EQ(rflp.num_usable_loci, 7);
  struct Case {
    int method;
    int scaled;
    double d10, d21;  // distances between haplotypes 1 and 0, 2 and 1
    double sd10;      // standard deviation of the first
    int largest;
  };
  const double q = 1.0 / 7.0;
  const Case cases[] = {
      {0, 0, 1.0, 2.0, std::sqrt(7 * q * (1 - q)), 2},
      {0, 1, 1.0, 2.0, std::sqrt(7 * q * (1 - q)), 2},
      {2, 1, 1.0, 2.0, std::sqrt(7 * q * (1 - q)), 2},  // any other code: differences, unscaled
      {1, 0, q, 2 * q, std::sqrt(q * (1 - q) / 7), 0},
      {1, 1, 1.0, 2.0, 7 * std::sqrt(q * (1 - q) / 7), 2},
  };
  for (const Case& c : cases) {
    rflp.distance_method = c.method;
    ASSERT_EQ(rflp.compute_distance_matrix(nullptr, www, c.scaled), 1) << c.method << c.scaled;
    RectMat& m = *rflp.distance_matrix;
    EXPECT_DOUBLE_EQ(m(1, 0), c.d10) << c.method << c.scaled;
    EXPECT_DOUBLE_EQ(m(2, 1), c.d21) << c.method << c.scaled;
    EXPECT_DOUBLE_EQ(m(0, 1), c.sd10) << c.method << c.scaled;
    EXPECT_EQ(m(1, 1), 0.0);
    EXPECT_EQ(rflp.max_pairwise_distance, c.largest) << c.method << c.scaled;
    EXPECT_EQ(rflp.num_entries, 3);
  }
}

TEST_F(PopulRFLPTest, ScaledProportionsAreWholeNumbersOfDifferences) {
  // 15 differences over 22 sites: 15/22 x 22 is 14.999... in floating point, and the
  // largest distance (the top mismatch class) must still be 15.
  const std::string a(22, '0');
  const std::string b = std::string(15, '1') + std::string(7, '0');
  add(a.c_str(), 1);
  add(b.c_str(), 1);
  rflp.identify_haplotypes(www);
  rflp.distance_method = 1;
  ASSERT_EQ(rflp.compute_distance_matrix(nullptr, www, 1), 1);
  EXPECT_EQ((*rflp.distance_matrix)(1, 0), 15.0);
  EXPECT_EQ(rflp.max_pairwise_distance, 15);
}

TEST_F(PopulRFLPTest, DistancesFailWithoutUsableSites) {
  // Missing everywhere: no site can be used.
  add("??", 1);
  add("??", 1);
  rflp.identify_haplotypes(www);
  ASSERT_EQ(rflp.num_usable_loci, 0);
  rflp.distance = 5.0;
  EXPECT_EQ(rflp.pairdiff_dist("01", "11"), 0);
  EXPECT_EQ(rflp.distance, 0.0);
  EXPECT_EQ(rflp.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(rflp.distance_matrix, nullptr);
  EXPECT_TRUE(logged("\"PopulRFLP::compute_distance_matrix(ofstream)\" : distance matrix could not be computed"));

  PopulRFLP empty;
  EXPECT_EQ(empty.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_TRUE(logged("\"PopulRFLP::compute_distance_matrix()\" : haplotype list is empty"));
  EXPECT_EQ(empty.compute_molecular_diversity(www), 0);
  EXPECT_TRUE(logged("\"PopulRFLP::compute_molecular_diversity(settings& www)\" : haplotype list is empty"));
}

TEST_F(PopulRFLPTest, MolecularDiversityByHand) {
  // Worked out by hand: the 15 pairs of 6 copies hold 3x2x1 + 3x1x1 + 2x1x2 = 13
  // differences, pi = 13/15; Tajima's (1993) s.d. sqrt((3n(n+1) pi + 2(n^2+n+3) pi^2)
  // / (11n^2 - 7n + 6)) = 0.700793; per usable site pi/7 = 0.123810 with Nei's s.d.
  // sqrt((n+1) pi_L / (3(n-1) 7) + 2(n^2+n+3) pi_L^2 / (9n(n-1))) = 0.115601.
  add_standard_sample();
  www.DeletionWeight = 0.0;
  rflp.identify_haplotypes(www);
  ASSERT_EQ(rflp.compute_molecular_diversity(www), 1);
  ASSERT_NE(rflp.distance_matrix, nullptr);
  EXPECT_EQ(rflp.deletion_weight, 0.0);  // taken from the settings to build the matrix
  EXPECT_DOUBLE_EQ(rflp.mean_pairwise_diff, 13.0 / 15.0);
  EXPECT_NEAR(rflp.mean_pairwise_diff_sd, 0.7007932, 1e-7);
  EXPECT_NEAR(rflp.site_diversity, 0.1238095, 1e-7);
  EXPECT_NEAR(rflp.site_diversity_sd, 0.1156009, 1e-7);

  // Proportions make the same numbers of differences.
  rflp.distance_method = 1;
  rflp.compute_distance_matrix(nullptr, www, 0);
  ASSERT_EQ(rflp.compute_molecular_diversity(www), 1);
  EXPECT_DOUBLE_EQ(rflp.mean_pairwise_diff, 13.0 / 15.0);
}

TEST_F(PopulRFLPTest, MolecularDiversityOfTwoHaplotypesAndOfOneCopy) {
  // Counts 3 and 2 at distance 4: 3 x 2 x 4 / 10 = 2.4.
  add("00001", 3);
  add("11111", 2);
  rflp.identify_haplotypes(www);
  ASSERT_EQ(rflp.compute_molecular_diversity(www), 1);
  EXPECT_DOUBLE_EQ(rflp.mean_pairwise_diff, 2.4);

  PopulRFLP single;
  add(single, "0101", 1);
  single.identify_haplotypes(www);
  single.mean_pairwise_diff = single.site_diversity = 9.0;
  ASSERT_EQ(single.compute_molecular_diversity(www), 1);
  for (double v : {single.mean_pairwise_diff, single.mean_pairwise_diff_sd, single.site_diversity,
                   single.site_diversity_sd})
    EXPECT_EQ(v, 0.0);
}

TEST_F(PopulRFLPTest, MolecularDiversityOfManyGeneCopies) {
  // 50000 x 60000 pairs differ at the one site: more than an int holds. By hand
  // pi = 3e9 / (110000 x 109999 / 2) = 0.4958723, s.d. 0.4242025.
  add("0", 50000);
  add("1", 60000);
  rflp.identify_haplotypes(www);
  ASSERT_EQ(rflp.compute_molecular_diversity(www), 1);
  EXPECT_NEAR(rflp.mean_pairwise_diff, 0.49587228, 1e-8);
  EXPECT_NEAR(rflp.mean_pairwise_diff_sd, 0.42420245, 1e-8);
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alleles/allele_db.h"
#include "alleles/allele_records.h"
#include "datatypes/data_type_classes.h"
#include "datatypes/popul_dna.h"
#include "datatypes/popul_microsat.h"
#include "datatypes/popul_rflp.h"
#include "datatypes/popul_standard.h"
#include "datatypes/substitution_site_marks.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/profile_settings.h"
#include "input/settings.h"

namespace {

class PopulDNATest : public ::testing::Test {
 protected:
  PopulDNATest() {
    locus_separator = 0;
    substitution_site_marks.clear();
    www.AllowedLevelOfMissingData = 0.0;
  }
  ~PopulDNATest() override {
    locus_separator = saved_separator_;
    substitution_site_marks.clear();
  }

  void add(const char* sequence, int count) {
    defs.push_back(std::make_unique<HaploDef>());
    defs.back()->definition = sequence;
    dna.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), count}));
    dna.sample_size += count;
  }
  bool logged(const std::string& piece) const { return log.text().find(piece) != std::string::npos; }

  zeltest::LogCapture log;
  std::vector<std::unique_ptr<HaploDef>> defs;
  PopulDNA dna;
  settings www;

 private:
  char saved_separator_ = locus_separator;
};

}  // namespace

TEST(DataTypeClasses, ClassFollowsTheDataTypeCode) {
  EXPECT_NE(dynamic_cast<PopulDNA*>(new_population(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<PopulRFLP*>(new_population(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<PopulMicrosat*>(new_population(2).get()), nullptr);
  for (int code : {3, 4, 5, -1}) EXPECT_NE(dynamic_cast<PopulStandard*>(new_population(code).get()), nullptr);
  Population read;
  read.name = "sample A";
  read.sample_size = 7;
  const std::unique_ptr<PopGenetics> p = new_population(0, read);
  EXPECT_NE(dynamic_cast<PopulDNA*>(p.get()), nullptr);
  EXPECT_EQ(p->name, "sample A");
  EXPECT_EQ(p->sample_size, 7.0);
}

TEST_F(PopulDNATest, FreshObject) {
  EXPECT_EQ(dna.transition_weight, 1.0);
  EXPECT_EQ(dna.transversion_weight, 1.0);
  EXPECT_EQ(dna.deletion_weight, 1.0);
  EXPECT_EQ(dna.distance_method, 0);
  EXPECT_EQ(dna.gamma_a, 0.0);
  EXPECT_TRUE(dna.site_transition.empty());
  EXPECT_TRUE(dna.locus_usable.empty());
  EXPECT_EQ(dna.distance_matrix, nullptr);
}

TEST_F(PopulDNATest, CheckDataWarnings) {
  add("ACGTACGTAC", 2);
  add("ACGTACGTACG", 1);
  dna.sample_size = 5;
  EXPECT_EQ(dna.check_data(), 0);
  EXPECT_EQ(dna.sample_size, 3.0);
  EXPECT_EQ(dna.num_entries, 2);
  EXPECT_TRUE(logged("WARNING # 1] from function \"PopulDNA::check_data()\" : sum of haplotype frequencies do not Add up to specified number"));
  EXPECT_TRUE(logged("\"PopulDNA::check_data()\" : DNA sequences have different lengths"));
}

TEST_F(PopulDNATest, IdentificationClassifiesTheSites) {
  add("AAAAAAAAAA", 2);
  add("AAAAAAAAGG", 1);
  add("CAAAA?AA-A", 1);
  www.AllowedLevelOfMissingData = 0.25;
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  EXPECT_EQ(dna.reference_hapl_name, "Arbitrary reference haplotype");
  EXPECT_EQ(dna.reference_hapl, "AAAAAAAAAA");
  EXPECT_EQ(dna.missing_data_level, 0.25);
  ASSERT_EQ(dna.site_transversion.size(), 10u);
  EXPECT_EQ(dna.polymorphic_loci, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(dna.locus_missing_freq[5], 0.25);
  EXPECT_EQ(dna.num_polymorphic_loci, 3);
  EXPECT_EQ(dna.sites_with_substitutions, 3);
  EXPECT_EQ(dna.num_transitions, 2);
  EXPECT_EQ(dna.num_transversions, 1);
  EXPECT_EQ(dna.num_indels, 1);
  EXPECT_EQ(dna.num_usable_loci, 10);
  EXPECT_EQ(dna.nucleotide_sites, 10);
  EXPECT_EQ(substitution_site_marks, (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1}));

  PopulDNA empty;
  EXPECT_EQ(empty.identify_haplotypes(www), 0);
}

TEST_F(PopulDNATest, DistanceMatrixAndMolecularDiversity) {
  add("AAAAAAAAAA", 2);
  add("AAAAAAAAGG", 1);
  add("CAAAAAAAAA", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  ASSERT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 1);
  RectMat& m = *dna.distance_matrix;
  EXPECT_EQ(m(1, 0), 2.0);
  EXPECT_EQ(m(2, 0), 1.0);
  EXPECT_EQ(m(2, 1), 3.0);
  EXPECT_DOUBLE_EQ(m(0, 1), std::sqrt(10 * 0.2 * 0.8));
  EXPECT_EQ(m(1, 1), 0.0);
  EXPECT_EQ(dna.max_pairwise_distance, 3);
  EXPECT_EQ(dna.num_entries, 3);

  // 9 differences over the 6 pairs of 4 copies, 10 sites.
  ASSERT_EQ(dna.compute_molecular_diversity(www), 1);
  const double n = 4, pi = 1.5;
  const double a = (n + 1) / (3 * (n - 1)), b = 2 * (n * n + n + 3) / (9 * n * (n - 1));
  EXPECT_DOUBLE_EQ(dna.mean_pairwise_diff, pi);
  EXPECT_DOUBLE_EQ(dna.mean_pairwise_diff_sd, std::sqrt((a * pi + b * pi * pi) / (1 + b)));
  EXPECT_DOUBLE_EQ(dna.nucleotide_diversity, 0.15);
  EXPECT_DOUBLE_EQ(dna.nucleotide_diversity_sd, std::sqrt(a * 0.15 / 10 + b * 0.15 * 0.15));

  // Jukes and Cantor scaled to numbers of differences over the 10 usable sites.
  dna.distance_method = 1;
  ASSERT_EQ(dna.compute_distance_matrix(nullptr, www, 1), 1);
  const double p = 0.3;
  EXPECT_DOUBLE_EQ((*dna.distance_matrix)(2, 1), 10 * -0.75 * std::log(1 - 4 * p / 3));
  EXPECT_EQ(dna.max_pairwise_distance, 3);
}

// The structure's sample computes its distances for the distance task alone: a triangle
// of them, without the standard deviations of a matrix, and no copy is kept beside it. A
// sample whose analyses ask for the matrix in turn keeps one.
TEST_F(PopulDNATest, AMatrixReadOnceIsNotCopied) {
  add("AAAAAAAAAA", 2);
  add("AAAAAAAAGG", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  dna.distances_read_once = true;
  ASSERT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 1);
  // The distances alone, in a triangle: no square matrix, no copy.
  ASSERT_TRUE(dna.distance_triangle);
  EXPECT_EQ((*dna.distance_triangle)(1, 0), 2.0);
  EXPECT_EQ(dna.distance_triangle->dim, 2);
  EXPECT_FALSE(dna.distance_matrix);
  EXPECT_FALSE(dna.keeps_matrix_copy());
  dna.distances_read_once = false;
  ASSERT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_FALSE(dna.distance_triangle);
  EXPECT_EQ((*dna.distance_matrix)(1, 0), 2.0);
  EXPECT_TRUE(dna.keeps_matrix_copy());
}

TEST_F(PopulDNATest, ACodeDifferenceCountsInTheMeanPairwiseDifferenceOfEveryMethod) {
  // R against Y, a sure transversion, at one of 10 sites (p = Q = 0.1). The composition
  // leaves the codes out: A 6, C 4, G 4, T 4 of the 18 bases (GC content 8/18). Tajima
  // and Nei (1984) share the difference among A-C, A-T, G-C and G-T.
  add("ACGTACGTAR", 1);
  add("ACGTACGTAY", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  const double pi[7] = {1, 1.0732563273050497, 1.0846614565746557, 1, 1.0926378639761505, 1.0850448676857223,
                        1.0865840219946925};
  for (int method = 0; method < 7; ++method) {
    dna.distance_method = method;
    dna.distance_matrix.reset();
    ASSERT_EQ(dna.compute_molecular_diversity(www), 1) << method;
    EXPECT_NEAR(dna.mean_pairwise_diff, pi[method], 1e-12) << method;
  }
}

// A sample whose lines all differ (a '?' here and there): molecular diversity taken
// site by site has the values that the matrix gives, which is still made where the
// distance is not a sum over sites (Jukes and Cantor) or where the matrix is printed.
TEST_F(PopulDNATest, MolecularDiversityBySitesHasTheValuesOfTheMatrix) {
  www.AllowedLevelOfMissingData = 0.5;
  add("ACGTACGTAC", 2);
  add("ACGTAC?TAT", 1);
  add("GCGT-CGTAC", 1);
  add("ACGTACGT?C", 3);
  add("ACRTACGTAC", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  ASSERT_EQ(dna.molecular_diversity_by_sites(www), 1);
  EXPECT_EQ(dna.distance_matrix, nullptr);
  const double pi = dna.mean_pairwise_diff, pi_sd = dna.mean_pairwise_diff_sd;
  const double per_site = dna.nucleotide_diversity, per_site_sd = dna.nucleotide_diversity_sd;
  EXPECT_GT(pi, 0.0);
  dna.mean_pairwise_diff = dna.nucleotide_diversity = 0.0;
  ASSERT_EQ(dna.compute_molecular_diversity(www), 1);
  EXPECT_EQ(dna.mean_pairwise_diff, pi);
  EXPECT_EQ(dna.mean_pairwise_diff_sd, pi_sd);
  EXPECT_EQ(dna.nucleotide_diversity, per_site);
  EXPECT_EQ(dna.nucleotide_diversity_sd, per_site_sd);

  // Not a sum over sites, or asked to stop: the values are left to the matrix.
  dna.distance_method = 1;
  EXPECT_EQ(dna.molecular_diversity_by_sites(www), 0);
  dna.distance_method = 0;
  dna.transition_weight = 0.5;
  EXPECT_EQ(dna.molecular_diversity_by_sites(www), 0);
  dna.transition_weight = 1.0;
  www.StopFlag = 1;
  EXPECT_EQ(dna.molecular_diversity_by_sites(www), 0);
  EXPECT_EQ(dna.mean_pairwise_diff, pi);
}

// The entries that share a row of the distances are found from the codes that their
// definitions were decoded into (one comparison of codes per entry), not from their
// texts: made to differ from the texts here (a project never does), the codes decide,
// in DNA and RFLP samples.
TEST_F(PopulDNATest, RowsOfDistinctSequencesComeFromTheirCodes) {
  PopulRFLP rflp;
  struct Case {
    PopGenetics& sample;
    std::vector<const char*> texts;
  };
  const Case cases[] = {{dna, {"ACGT", "ACGA", "TCGT"}}, {rflp, {"0110100", "0110101", "1110100"}}};
  for (const Case& c : cases) {
    TAlleleDB db;
    const std::vector<std::string_view> decoded_from = {c.texts[0], c.texts[1], c.texts[0]};
    std::vector<AlleleRecords> records = db.add_first_char_alleles(decoded_from, 1.0);
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      defs.push_back(std::make_unique<HaploDef>());
      defs.back()->definition = c.texts[i];
      defs.back()->alleles = std::move(records[i]);
      c.sample.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs.back().get(), 1}));
      c.sample.sample_size += 1;
    }
    ASSERT_EQ(c.sample.identify_haplotypes(www), 1) << c.texts[0];
    ASSERT_EQ(c.sample.compute_distance_matrix(nullptr, www, 0), 1) << c.texts[0];
    EXPECT_EQ(c.sample.distance_rows.of_entry, (std::vector<int>{0, 1, 0})) << c.texts[0];
    EXPECT_EQ(c.sample.distance_matrix->nrows(), 2) << c.texts[0];
  }
}

TEST_F(PopulDNATest, RefusedMatrixIsNotKept) {
  add("AAAA", 1);
  add("CCCA", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  dna.distance_method = 1;
  EXPECT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(dna.distance_matrix, nullptr);
  EXPECT_TRUE(logged("WARNING # 1] from function \"PopulDNA::jk_dist()\" : sequences too divergent for Jukes and Cantor correction"));
  EXPECT_TRUE(logged("ERROR # 1] from function \"PopulDNA::compute_distance_matrix(ofstream)\" : distance matrix could not be computed"));
  // Molecular diversity tries again and reports the failure.
  EXPECT_EQ(dna.compute_molecular_diversity(www), 0);
  EXPECT_TRUE(logged("\"PopulDNA::compute_molecular_diversity()\" : distance matrix could not be computed"));

  // A stop request: no report, no matrix.
  dna.distance_method = 0;
  www.StopFlag = 1;
  EXPECT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(dna.distance_matrix, nullptr);
}

TEST_F(PopulDNATest, TamuraNeiWithoutANumberIsRefused) {
  add("AAAAAAAACT", 1);
  add("GGGAAAAACT", 1);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  dna.distance_method = 6;
  dna.gamma_a = 1.5;
  EXPECT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(dna.distance_matrix, nullptr);
  EXPECT_TRUE(logged("\"PopulDNA::tamnei_dist(s1,s2)\" : nucleotide composition too unbalanced for Tamura-Nei correction"));
  EXPECT_TRUE(logged("WARNING # 2] from function \"PopulDNA::tamnei_dist(s1,s2)\" : distance matrix could not be computed"));
}

TEST_F(PopulDNATest, UnequalLengthsAndUnidentifiedSamples) {
  add("ACGT", 1);
  add("AC", 1);
  EXPECT_EQ(dna.check_data(), 0);
  ASSERT_EQ(dna.identify_haplotypes(www), 1);
  // The two sites past the shorter sequence's end hold missing data: not usable.
  EXPECT_EQ(dna.locus_usable, (std::vector<std::uint8_t>{1, 1, 0, 0}));
  ASSERT_EQ(dna.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ((*dna.distance_matrix)(1, 0), 0.0);

  // Genotypic data of unknown phase: no per-site arrays; every site is then compared.
  PopulDNA geno;
  geno.profile.GenotypicData = 1;
  geno.profile.GameticPhase = 0;
  HaploDef d1, d2;
  d1.definition = "ACGT";
  d2.definition = "AGGA";
  geno.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d1, 1}));
  geno.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d2, 1}));
  EXPECT_EQ(geno.identify_haplotypes(www), 1);
  EXPECT_TRUE(geno.locus_usable.empty());
  ASSERT_EQ(geno.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ((*geno.distance_matrix)(1, 0), 2.0);
}

TEST_F(PopulDNATest, CompositionOnceAndEmptyLists) {
  add("ACGT", 1);
  add("ACGA", 1);
  ASSERT_EQ(dna.comp_nucl_freq(), 1);
  EXPECT_EQ(dna.nucl_composition, (std::array<double, 4>{0.25, 0.125, 0.375, 0.25}));
  EXPECT_EQ(dna.gc_content, 0.5);
  defs[0]->definition = "TTTT";
  ASSERT_EQ(dna.comp_nucl_freq(), 1);
  EXPECT_EQ(dna.nucl_composition[1], 0.125);

  PopulDNA empty;
  EXPECT_EQ(empty.comp_nucl_freq(), 0);
  EXPECT_EQ(empty.compute_distance_matrix(nullptr, www, 0), 0);
  EXPECT_EQ(empty.check_data(), 1);
  EXPECT_TRUE(logged("\"PopulDNA::comp_nucl_freq()\" : haplotype list is empty"));
  EXPECT_TRUE(logged("\"PopulDNA::compute_distance_matrix()\" : haplotype list is empty"));

  PopulDNA single;
  HaploDef d;
  d.definition = "ACGT";
  single.hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{&d, 3}));
  single.sample_size = 3;
  ASSERT_EQ(single.identify_haplotypes(www), 1);
  ASSERT_EQ(single.compute_distance_matrix(nullptr, www, 0), 1);
  EXPECT_EQ(single.distance_matrix->nrows(), 1);
  EXPECT_EQ((*single.distance_matrix)(0, 0), 0.0);
  EXPECT_EQ(single.max_pairwise_distance, 0);
  ASSERT_EQ(single.compute_molecular_diversity(www), 1);
  EXPECT_EQ(single.mean_pairwise_diff, 0.0);
}

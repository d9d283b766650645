#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "alleles/allele_db.h"
#include "core/ran3.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "popdata/phen_db.h"
#include "stats/pop_genetics.h"

namespace {

// The EM section of a sample writes its estimate and leaves the sample without the
// genotypes and haplotypes it listed: a run of many samples holds one sample's at a time.
TEST(EmSection, TheSampleKeepsNoGenotypesNorHaplotypesOfItsEstimate) {
  zeltest::LogCapture log;
  const int saved_type = data_type_code;
  const char saved_separator = locus_separator;
  data_type_code = DNA;
  locus_separator = 0;
  PopGenetics pop;
  pop.name = "pop1";
  pop.profile.GenotypicData = 1;
  std::istringstream block("a 1 ACA\n  GTT\n b 2 ACA\n  ACT\n c 1 ACA\n  ACA\n}\n");
  int counter = 0;
  my_string line;
  ASSERT_EQ(pop.New_read_genotypic_data(block, 0, counter, line), 1);
  TAlleleDB alleles;
  pop.allele_db = &alleles;
  ASSERT_EQ(pop.make_allele_db(nullptr), 1);
  pop.sample_size = 8;

  settings www;
  www.ComputeAllHaplotypesEM = 1;
  www.InitialConditionsEM = 2;
  www.MaximumNumOfIterationsEM = 100;
  www.EpsilonValue = 1e-10;
  std::ostringstream out;
  www.ResultStream = &out;
  long seed = -91;
  ran3(&seed);
  EXPECT_EQ(pop.comp_gam_phase_EM(www), 1);
  // The estimate is written: 8 haplotypes, and the 4 genotypes of the triple heterozygote.
  EXPECT_NE(out.str().find("List of genotypes (    4)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Maximum-likelihood frequencies of genotypes"), std::string::npos);
  EXPECT_TRUE(pop.hapl_db.empty());
  EXPECT_EQ(pop.hapl_db.haplotypes().capacity(), 0u);
  for (long i = 0; i < pop.phen_db.phenotypes.count(); ++i) {
    const TPhenotype& p = *pop.phen_db.phenotypes[i];
    EXPECT_EQ(p.genotypes.capacity(), 0u) << i;
    EXPECT_EQ(p.num_genotypes, 0) << i;
  }
  data_type_code = saved_type;
  locus_separator = saved_separator;
}

}  // namespace

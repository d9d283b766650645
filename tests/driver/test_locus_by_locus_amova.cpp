#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/monomorphic_loci.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "input/project_reader_fixture.h"
#include "popdata/population.h"

namespace {

using zeltest::ProjectReaderTest;

// Site 1: pop1 A A T, pop2 T T. Site 2: C only. Site 3: missing throughout pop1, A and G
// in pop2. Site 4: pop1 G G G, pop2 A G.
const std::string kProject =
    "[Profile]\nNbSamples=2\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n"
    "[[HaplotypeDefinition]]\nHaplListName=\"haps\"\nHaplList={\nh1 AC?G\nh2 TC?G\nh3 TCAA\nh4 TCGG\n}\n"
    "[[Samples]]\nSampleName=\"pop1\"\nSampleSize=3\nSampleData={\nh1 2\nh2 1\n}\n"
    "SampleName=\"pop2\"\nSampleSize=2\nSampleData={\nh3 1\nh4 1\n}\n"
    "[[Structure]]\nStructureName=\"one\"\nNbGroups=1\nGroup={\n\"pop1\"\n\"pop2\"\n}\n";

class LocusByLocusAmova : public ProjectReaderTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(read_text(kProject)) << text();
    project->www.TaskNumber = TASK_AMOVA;
    project->www.LocByLocAMOVA = 1;
    project->www.NumPermutationsAMOVA = 0;
    ASSERT_EQ(project->make_run_possible(), 1) << text();
    result.open(log.dir().path() / "p.htm", std::ios::out | std::ios::trunc);
    project->www.ResultStream = &result;
  }
  std::fstream result;
};

// The alleles at a locus become one-locus haplotypes "h<i>" in order of first sight;
// entries of one sample that meet at the same allele are pooled.
TEST_F(LocusByLocusAmova, OneLocusSamplesTakeTheAllelesAsHaplotypes) {
  Samples one_locus;
  Haplo_DB list;
  ASSERT_EQ(one_locus.build_one_loci_sample(0, *project->samples, *project->structure, list, 0), 1);
  ASSERT_EQ(list.haplotypes.count(), 2);
  EXPECT_EQ(list.haplotypes[0]->id, "h0");
  EXPECT_EQ(list.haplotypes[0]->definition, "A");
  EXPECT_EQ(list.haplotypes[1]->id, "h1");
  EXPECT_EQ(list.haplotypes[1]->definition, "T");
  ASSERT_EQ(one_locus.populations.count(), 2);
  Population& pop1 = *one_locus.populations[0];
  ASSERT_EQ(pop1.hapl_list.count(), 2);
  EXPECT_EQ(pop1.hapl_list[0]->count, 2);
  EXPECT_EQ(pop1.hapl_list[1]->count, 1);
  Population& pop2 = *one_locus.populations[1];
  ASSERT_EQ(pop2.hapl_list.count(), 1);
  EXPECT_EQ(pop2.hapl_list[0]->def, list.haplotypes[1]);
  EXPECT_EQ(pop2.hapl_list[0]->count, 2);
  EXPECT_EQ(pop2.sample_size, 2.0);

  Structure copy;
  EXPECT_EQ(copy.build_one_loci_str(one_locus, *project->structure), 1);
  ASSERT_EQ(copy.groups.size(), 1u);
  EXPECT_EQ((*copy.groups[0])[1], &pop2);

  // Site 3 holds no data in pop1.
  Samples none;
  Haplo_DB other;
  EXPECT_EQ(none.build_one_loci_sample(2, *project->samples, *project->structure, other, 0), 0);
  EXPECT_TRUE(logged("Population 'pop1' does not contain any data at locus #3.\n"
                     "\t\tIt is therefore impossible to make an AMOVA for this locus\n"))
      << text();
  Samples too_far;
  EXPECT_EQ(too_far.build_one_loci_sample(4, *project->samples, *project->structure, other, 0), 0);
  EXPECT_TRUE(logged("ERROR the selected loci is too large\n")) << text();
}

// Each analysed locus keeps its components and indices in the allele database; a locus
// whose one-locus samples cannot be built keeps -2, and the others go on.
TEST_F(LocusByLocusAmova, LocusValuesReachTheAlleleDatabase) {
  std::ostringstream out;
  project->GenStructCalculations(out);
  EXPECT_NE(out.str().find("List of loci with only one allele:\n" + std::string(34, '-') + "\n\n2 \n"),
            std::string::npos)
      << out.str();
  TLocus& site1 = *project->allele_db.locus(0);
  EXPECT_NEAR(site1.values()[0], 7.0 / 54, 1e-12);  // Va
  EXPECT_NEAR(site1.values()[1], 2.0 / 9, 1e-12);   // Vb
  EXPECT_NEAR(site1.values()[4], 7.0 / 54 + 2.0 / 9, 1e-12);
  EXPECT_NEAR(site1.values()[6], 7.0 / 19, 1e-12);  // FST
  for (int i = 0; i < 10; ++i) EXPECT_EQ(project->allele_db.locus(2)->values()[i], -2.0) << i;
  // Site 4: pop1 G G G, pop2 A G; SSD within 1/2, among 0.8 - 0.5 = 0.3;
  // Vb = 0.5/3, Va = (0.3 - 1/6) / 2.4 = 1/18.
  TLocus& site4 = *project->allele_db.locus(3);
  EXPECT_NEAR(site4.values()[0], 1.0 / 18, 1e-12);
  EXPECT_NEAR(site4.values()[6], (1.0 / 18) / (1.0 / 18 + 1.0 / 6), 1e-12);
  EXPECT_TRUE(logged("does not contain any data at locus #3.")) << text();
  EXPECT_NE(out.str().find("AMOVA design and results (average over 2 loci):"), std::string::npos) << out.str();
}

// Without a result file the data-type driver computes no distances: the loci are
// skipped instead of being analysed on a matrix that does not fit them.
TEST_F(LocusByLocusAmova, LociWithoutDistancesAreSkipped) {
  project->www.ResultStream = nullptr;
  std::ostringstream out;
  project->AMOVA(out);
  EXPECT_EQ(project->allele_db.locus(0)->values()[0], -2.0);
  EXPECT_TRUE(logged("distance matrix could not be computed")) << text();
  EXPECT_EQ(text().find("#[MEMORY"), std::string::npos) << text();
}

// The detection of loci under selection still stores the values but writes no average.
TEST_F(LocusByLocusAmova, SelectionScanOmitsTheAverage) {
  project->www.in_selection_scan = 1;
  std::ostringstream out;
  project->AMOVA(out);
  EXPECT_EQ(out.str().find("Global AMOVA results as a weighted average over loci"), std::string::npos);
  EXPECT_NE(out.str().find("AMOVA Results for polymorphic loci only:"), std::string::npos);
  EXPECT_NEAR(project->allele_db.locus(0)->values()[6], 7.0 / 19, 1e-12);
}

}  // namespace

namespace {

TEST(MonomorphicLoci, ThirtyNumbersALine) {
  std::vector<int> loci;
  for (int i = 0; i < 31; ++i) loci.push_back(i);
  std::ostringstream out;
  write_monomorphic_loci(out, loci);
  std::string numbers;
  for (int i = 1; i <= 30; ++i) numbers += std::to_string(i) + " ";
  EXPECT_EQ(out.str(), "List of loci with only one allele:\n" + std::string(34, '-') + "\n\n" + numbers + "\n31 \n");
  std::ostringstream none;
  write_monomorphic_loci(none, {});
  EXPECT_EQ(none.str(), "List of loci with only one allele:\n" + std::string(34, '-') + "\n\n\n");
}

}  // namespace

namespace {

using zeltest::ProjectReaderTest;

class OneLocusGenotypes : public ProjectReaderTest {};

// i1 carries 1/1 at the first locus, i2 a missing allele and 1: at the individual level
// i2 adds no gene, otherwise its known allele.
TEST_F(OneLocusGenotypes, IndividualLevelDropsHalfMissingIndividuals) {
  ASSERT_TRUE(read_text("[Profile]\nNbSamples=1\nDataType=STANDARD\nGenotypicData=1\nGameticPhase=0\n"
                        "LocusSeparator=WHITESPACE\nMissingData='?'\n[Data]\n[[Samples]]\n"
                        "SampleName=\"a\"\nSampleSize=2\nSampleData={\ni1 1 1 2\n 1 1\ni2 1 ? 2\n 1 2\n}\n"
                        "[[Structure]]\nStructureName=\"one\"\nNbGroups=1\nGroup={\n\"a\"\n}\n"))
      << text();
  project->www.TaskNumber = TASK_AMOVA;
  ASSERT_EQ(project->make_run_possible(), 1) << text();
  for (int individual_level : {1, 0}) {
    Samples one_locus;
    Haplo_DB list;
    ASSERT_EQ(one_locus.build_one_loci_sample(0, *project->samples, *project->structure, list, individual_level), 1)
        << text();
    ASSERT_EQ(list.haplotypes.count(), 1);
    EXPECT_EQ(list.haplotypes[0]->definition, "1");
    EXPECT_EQ(one_locus.populations[0]->sample_size, individual_level ? 2.0 : 3.0);
  }
}

// Genotypic samples are analysed through their gametes: every individual of a
// genotype counts, and its two gene copies stay side by side.
TEST_F(OneLocusGenotypes, GametesKeepEveryIndividualAndItsPair) {
  ASSERT_TRUE(read_text("[Profile]\nNbSamples=1\nDataType=STANDARD\nGenotypicData=1\nGameticPhase=0\n"
                        "LocusSeparator=WHITESPACE\nMissingData='?'\n[Data]\n[[Samples]]\n"
                        "SampleName=\"a\"\nSampleSize=3\nSampleData={\ni1 2 1 2\n 3 1\ni2 1 3 2\n 3 2\n}\n"
                        "[[Structure]]\nStructureName=\"one\"\nNbGroups=1\nGroup={\n\"a\"\n}\n"))
      << text();
  project->www.TaskNumber = TASK_AMOVA;
  ASSERT_EQ(project->make_run_possible(), 1) << text();
  Samples one_locus;
  Haplo_DB list;
  ASSERT_EQ(one_locus.build_one_loci_sample(0, *project->samples, *project->structure, list, 1), 1) << text();
  Population& p = *one_locus.populations[0];
  EXPECT_EQ(p.sample_size, 6.0);
  std::vector<std::string> copies;
  for (long i = 0; i < p.gene_copy_list.count(); ++i) {
    EXPECT_EQ(p.gene_copy_list[i]->count, 1);
    copies.push_back(std::string(p.gene_copy_list[i]->def->definition.view()));
  }
  EXPECT_EQ(copies, (std::vector<std::string>{"1", "3", "1", "3", "3", "3"}));
  ASSERT_EQ(p.hapl_list.count(), 2);
  EXPECT_EQ(p.hapl_list[0]->count, 2);
  EXPECT_EQ(p.hapl_list[1]->count, 4);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/monomorphic_loci.h"
#include "driver/project.h"
#include "input/haplo_def.h"
#include "popdata/population.h"
#include "project/project_reader_fixture.h"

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
    result.open(log.dir().path() / "p.htm", std::ios::out | std::ios::trunc);
    ASSERT_TRUE(read_text(kProject)) << text();
    prepare_run();
  }
  // The locus-by-locus AMOVA alone, without permutations, on the project read last.
  void prepare_run() {
    project->www.TaskNumber = TASK_AMOVA;
    project->www.LocByLocAMOVA = 1;
    project->www.NumPermutationsAMOVA = 0;
    ASSERT_EQ(project->make_run_possible(), 1) << text();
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

// Without its average over loci the AMOVA still stores the values of each locus.
TEST_F(LocusByLocusAmova, TheAverageIsLeftOutWhereTheSettingsSaySo) {
  project->www.pass_options.average_over_loci_written = false;
  std::ostringstream out;
  project->AMOVA(out);
  EXPECT_EQ(out.str().find("Global AMOVA results as a weighted average over loci"), std::string::npos);
  EXPECT_NE(out.str().find("AMOVA Results for polymorphic loci only:"), std::string::npos);
  EXPECT_NEAR(project->allele_db.locus(0)->values()[6], 7.0 / 19, 1e-12);
}

// Where the settings do not fit a locus to its missing data, a locus that a sample did
// not type, or where an individual keeps one gene copy, is not tested (-2) and not
// listed: at site 3 of the fixture pop1 typed nothing; in selection_missing_copy.zep an
// individual of sample B typed one allele at locus 5.
TEST_F(LocusByLocusAmova, MissingDataAreFittedWhereTheSettingsSaySo) {
  const auto missing_copy = std::filesystem::path(ZEL_TEST_DATA_DIR) / "driver" / "selection_missing_copy.zep";
  struct Case {
    bool untyped_sample;  // the fixture's own project, else selection_missing_copy.zep
    bool fits;
    const char* said;  // in the result text or the log
  };
  const Case cases[] = {
      {true, true, "\n      3   not estimated: only one sample typed a gene copy at it\n"},
      {true, false, "It is therefore impossible to make an AMOVA for this locus\n"},
      {false, true, "AMOVA of locus #5: an individual keeps one gene copy; gene copies are permuted\n"},
      {false, false, "sample \"B\" holds an odd number of gene copies (11): no AMOVA design is run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.untyped_sample ? "untyped sample" : "one gene copy") + (c.fits ? ", fitted" : ""));
    ASSERT_TRUE(c.untyped_sample ? read_text(kProject) : read_path(missing_copy)) << text();
    prepare_run();
    project->www.pass_options.locus_amova_fits_missing_data = c.fits;
    std::ostringstream out;
    project->GenStructCalculations(out);
    EXPECT_TRUE(out.str().find(c.said) != std::string::npos || logged(c.said)) << out.str() << text();
    const long locus = c.untyped_sample ? 2 : 4;
    const double fst = project->allele_db.locus(locus)->values()[locus_value_fst];
    // The untyped sample leaves one sample at site 3: no index, fitted or not.
    EXPECT_EQ(fst == -2.0, c.untyped_sample || !c.fits) << fst;
    EXPECT_EQ(out.str().find("not estimated") != std::string::npos, c.untyped_sample && c.fits) << out.str();
  }
}

// Two groups of two samples, where p2 and p4 typed nothing at site 2: each group keeps
// one sample there, which leaves no degree of freedom among samples within groups.
// Refused, the locus has no index and is listed; otherwise it keeps what its AMOVA gave.
TEST_F(LocusByLocusAmova, ALocusWithoutADegreeOfFreedomIsRefusedWhereTheSettingsSaySo) {
  const std::string two_groups =
      "[Profile]\nNbSamples=4\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n"
      "[[HaplotypeDefinition]]\nHaplListName=\"haps\"\nHaplList={\nh1 AA\nh2 TG\nh3 A?\nh4 T?\n}\n[[Samples]]\n"
      "SampleName=\"p1\"\nSampleSize=3\nSampleData={\nh1 2\nh2 1\n}\n"
      "SampleName=\"p2\"\nSampleSize=2\nSampleData={\nh3 1\nh4 1\n}\n"
      "SampleName=\"p3\"\nSampleSize=3\nSampleData={\nh2 2\nh1 1\n}\n"
      "SampleName=\"p4\"\nSampleSize=2\nSampleData={\nh4 2\n}\n"
      "[[Structure]]\nStructureName=\"two\"\nNbGroups=2\nGroup={\n\"p1\"\n\"p2\"\n}\nGroup={\n\"p3\"\n\"p4\"\n}\n";
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "kept");
    ASSERT_TRUE(read_text(two_groups)) << text();
    prepare_run();
    project->www.pass_options.loci_without_degree_of_freedom_refused = refused;
    std::ostringstream out;
    project->AMOVA(out);
    EXPECT_EQ(out.str().find("\n      2   not estimated: every group holds one sample: no degree of freedom among "
                             "samples within groups\n") != std::string::npos,
              refused)
        << out.str();
    EXPECT_EQ(project->allele_db.locus(1)->values()[locus_value_fst] == -2.0, refused);
    // Site 1 is estimated either way.
    EXPECT_NE(project->allele_db.locus(0)->values()[locus_value_fst], -2.0);
  }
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

/*
 * Reads small projects from text, sets a few run settings on them by hand and checks how
 * Project::make_run_possible() adapts or refuses the run. The settings live in project->www, which
 * the call edits in place: it clears task bits or raises step counts, logs the reason and returns
 * 1, or returns 0 when the run cannot go ahead. A project therefore has to be read first, then
 * given its settings, then checked. The last tests cover the group structure an AMOVA needs, the
 * pooling of groups into samples, and the text of a computing time.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/project.h"
#include "driver/project_run_text.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::ProjectReaderTest;

// Two haplotypic samples of the given data type, in two groups of one sample when
// `structure` is set.
std::string two_samples(const char* type, bool structure = false) {
  // The explicit std::string is needed, as a literal and the `type` pointer cannot be added. Both
  // samples hold two copies, matching SampleSize=2: h1 and h2 once each in "a", h3 twice in "b".
  std::string text = std::string("[Profile]\nNbSamples=2\nDataType=") + type +
                     "\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n"
                     "[Data]\n[[Samples]]\n"
                     "SampleName=\"a\"\nSampleSize=2\nSampleData={\nh1 1 12\nh2 1 14\n}\n"
                     "SampleName=\"b\"\nSampleSize=2\nSampleData={\nh3 2 12\n}\n";
  // The groups refer to samples by SampleName, so these names must stay those given above.
  if (structure)
    text += "[[Structure]]\nStructureName=\"two\"\nNbGroups=2\nGroup={\n\"a\"\n}\nGroup={\n\"b\"\n}\n";
  return text;
}

class RunChecks : public ProjectReaderTest {
 protected:
  int check(const std::string& project_text, long tasks) {
    if (!read_text(project_text)) return -1;
    project->www.TaskNumber = tasks;
    return project->make_run_possible();
  }
  // Reads the mask back after a check, since make_run_possible() changes it in the project and
  // returns only its verdict.
  long tasks() const { return project->www.TaskNumber; }
};

TEST_F(RunChecks, HaplotypicDataLoseTheHardyWeinbergTestAndUnstructuredAmova) {
  ASSERT_TRUE(read_text(two_samples("MICROSAT")));
  // The mask is 545; bits 32 and 512 are both dropped, each with its own message, and bit 1 alone
  // is left, so the run still goes ahead.
  project->www.TaskNumber = 32 + 512 + 1;
  project->www.HaplAMOVA = 1;
  EXPECT_EQ(project->make_run_possible(), 1);
  EXPECT_EQ(tasks(), 1);
  EXPECT_TRUE(logged("     !!!Hardy-Weinberg disequilibrium test is not possible on Haplotypic data,\n"
                     "        this task will be skipped.\n"));
  EXPECT_TRUE(logged("  An AMOVA analysis was selected and no Genetic structure\n"
                     "  is defined, AMOVA task is skipped.\n"));
}

TEST_F(RunChecks, DememorisationStepsBelow500BecomeOneThousand) {
  ASSERT_TRUE(read_text(two_samples("STANDARD")));
  // The two values sit on either side of the limit: 499 is replaced, and by 1000 rather than 500,
  // while 500 is kept.
  project->www.MarkovChainDememorisationStepsLD = 499;
  project->www.MarkovChainDememorisationStepsHW = 500;
  ASSERT_EQ(project->make_run_possible(), 1);
  EXPECT_EQ(project->www.MarkovChainDememorisationStepsLD, 1000);
  EXPECT_EQ(project->www.MarkovChainDememorisationStepsHW, 500);
  EXPECT_TRUE(logged(" Too few steps for dememorization (499 ) in linkage disequilibrium test, setting it to 1000...\n"));
  // The message must be absent for the test whose count was already enough.
  EXPECT_FALSE(logged("Hardy-Weinberg disequilibrium test, setting"));
}

// Each row gives a mask before and after the check. For MICROSAT, 1 + 128 + 256 = 385 becomes 257,
// as only bit 128 goes.
TEST_F(RunChecks, MaskChangesByDataTypeAndMantelMatrix) {
  struct Case {
    const char* type;
    long tasks;
    const char* ymatrix;
    long expected;
  };
  const Case cases[] = {
      {"MICROSAT", 1 + 128 + 256, "", 1 + 256},             // no Ewens-Watterson on sizes; Chakraborty refused by its section
      {"STANDARD", 1 + 128 + 256, "", 1 + 128 + 256},       // kept on other data
      {"STANDARD", 65536, "fst", 65536},                    // its FSTs come without the comparisons' bit
      {"STANDARD", 65536, "custom", 65536},                 // the user's own Y matrix
      {"STANDARD", 1 + 65536, "", 1},                       // no [MANTEL] section: nothing to test
      {"MICROSAT", 1 + 32768, "", 1},                       // assignment needs genotypic data
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(read_text(two_samples(c.type))) << c.type;
    project->www.TaskNumber = c.tasks;
    // Set on each row, the empty name included, so that no matrix name carries over from the row
    // before.
    project->mantel.YMatrix = c.ymatrix;
    // A [MANTEL] section read has its used labels.
    if (*c.ymatrix) project->mantel.UsedYMatrixLabels = {"a", "b", "c"};
    // Losing a task is no refusal: the verdict is 1 even for rows whose mask shrinks.
    EXPECT_EQ(project->make_run_possible(), 1) << c.type << " " << c.tasks;
    EXPECT_EQ(tasks(), c.expected) << c.type << " " << c.tasks << " " << c.ymatrix;
  }
}

TEST_F(RunChecks, AProjectWithoutSamplesIsRefused) {
  ASSERT_TRUE(read_text(two_samples("STANDARD")));
  // The samples are removed after a successful read, so the refusal comes from make_run_possible()
  // and not from the reader.
  project->samples->flush_populations();
  EXPECT_EQ(project->make_run_possible(), 0);
  EXPECT_TRUE(logged("[ERROR # 1] from function \"Project::make_run_possible()\" : no samples have been defined"));
}

// Here the conflict stops the run with 0, unlike the haplotypic case above, where the task is
// dropped and the run continues.
TEST_F(RunChecks, RecessiveDataWithKnownPhaseCannotRunTheStructureTasks) {
  const std::string text =
      "[Profile]\nNbSamples=1\nDataType=STANDARD\nGenotypicData=1\nGameticPhase=1\nRecessiveData=1\n"
      "LocusSeparator=WHITESPACE\nMissingData='?'\n[Data]\n[[Samples]]\n"
      "SampleName=\"a\"\nSampleSize=1\nSampleData={\ni1 1 1 2\n 1 1\n}\n";
  ASSERT_TRUE(read_text(text));
  project->www.TaskNumber = 512;
  EXPECT_EQ(project->make_run_possible(), 0);
  EXPECT_TRUE(logged("incompatibility between known gametic phase and recessive data"));
}

TEST_F(RunChecks, AmovaStructureTestsReportWhatIsTrue) {
  // Without groups: the samples are there, and no group holds one of them only.
  ASSERT_TRUE(read_text(two_samples("STANDARD")));
  EXPECT_EQ(project->IsAmovaStructure(), 0);
  EXPECT_TRUE(logged("\"Project::IsAmovaStructure()\" : no group(s) have been defined\n"));
  EXPECT_FALSE(logged("no samples have been defined"));
  EXPECT_FALSE(logged("only one population per group"));

  ASSERT_TRUE(read_text(two_samples("STANDARD", true)));
  EXPECT_EQ(project->IsAmovaStructure(), 0);  // two groups of one sample each
  EXPECT_TRUE(logged("invalid structure: only one population per group"));
  // Only the two counts change before the next call, so the verdict follows from them: 2 groups
  // for 2 samples fails, 1 for 1 passes.
  project->structure->nb_groups = 1;
  project->structure->nb_grouped_samples = 1;
  EXPECT_EQ(project->IsAmovaStructure(), 1);  // one group of one sample passes
}

// Each group becomes one population of `pooled`, and `flat` puts these populations together in a
// single group. Names count from 1 and numbers from 0, so "Group1" has number 0.
TEST_F(RunChecks, PooledGroupSamplesOnePerGroupInOneFlatGroup) {
  ASSERT_TRUE(read_text(two_samples("STANDARD", true)));
  Samples pooled;
  Structure flat;
  project->build_group_structure(project->samples->profile, *project->structure, pooled, flat);
  ASSERT_EQ(pooled.population_count(), 2);
  EXPECT_EQ(pooled.populations[0]->name, my_string("Group1"));
  EXPECT_EQ(pooled.populations[1]->name, my_string("Group2"));
  EXPECT_EQ(pooled.populations[0]->number, 0);
  EXPECT_EQ(pooled.populations[1]->number, 1);
  EXPECT_EQ(pooled.populations[0]->sample_size, 2.0);  // sample a
  EXPECT_EQ(pooled.populations[1]->sample_size, 2.0);  // sample b
  EXPECT_EQ(flat.name, my_string("Pooled flat structure"));
  EXPECT_EQ(flat.nb_groups, 1);
  EXPECT_EQ(flat.nb_grouped_samples, 2);
  ASSERT_EQ(flat.groups.size(), 1u);
  // The flat group refers to the very population held in `pooled`, not to a copy of it.
  EXPECT_EQ((*flat.groups[0])[1], pooled.populations[1]);
}

TEST(ProjectRunText, ComputingTimeSplitsIntoHoursMinutesSecondsAndMilliseconds) {
  // The argument is in milliseconds: 3725042 = 3600000 + 2 * 60000 + 5 * 1000 + 42.
  EXPECT_EQ(computing_time_text(3725042), "1h 2m 5s 42 ms");
  EXPECT_EQ(computing_time_text(0), "0h 0m 0s 0 ms");
  // One millisecond short of a minute is not rounded up, and units that are zero are still
  // printed.
  EXPECT_EQ(computing_time_text(59999), "0h 0m 59s 999 ms");
}

}  // namespace

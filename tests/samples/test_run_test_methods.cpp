/*
 * Runs run_test_methods() on two small populations built in memory and checks the files and log
 * lines it leaves. The fixture points the result paths into the log's directory, and
 * ask_phase_files() adds the settings under which a PhaseDistribution folder is written there.
 * That folder holds a .zeb file listing the phase files by name, and each .zep file is a project
 * text of its own with all samples and a structure section.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "datatypes/data_type_classes.h"
#include "driver/project.h"
#include "input/log_capture.h"
#include "samples/samples.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using zeltest::read_file;

// Member order matters: `log` is built first and destroyed last, so its directory is there for the
// constructor's paths and outlives the project and samples.
class PerSampleDriver : public ::testing::Test {
 protected:
  PerSampleDriver() {
    for (const char* name : {"a", "b"}) {
      Population read;
      read.name = name;
      // Two individuals (four gene copies) of one phenotype.
      read.sample_size = 4;
      // A count of 2.0 individuals agrees with the sample size of 4, which is in gene copies.
      read.phen_db.phenotypes.add(std::make_unique<TPhenotype>(my_string("i"), 2.0));
      samples.populations.push_back(new_population(STANDARD, read).release());
    }
    www.ResultFileName = (log.dir().path() / "p.htm").string();
    www.LdDistFileName = (log.dir().path() / "ld_dis.xl").string();
  }
  fs::path at(const std::string& name) const { return log.dir().path() / name; }
  // The phase files of the sampler, which runs on genotypes of unknown phase (bit 8).
  void ask_phase_files() {
    www.GibbsInferGamPhase = 1;
    www.GibbsOutputGamPhase = 1;
    www.TaskNumber = TASK_HAPLOTYPE_FREQUENCIES;
    samples.profile.GenotypicData = 1;
    samples.profile.GameticPhase = 0;
  }

  zeltest::LogCapture log;
  Project project;
  Samples samples;
  // Refers to the project's own settings, so it must be declared after `project`.
  settings& www = project.www;
};

TEST_F(PerSampleDriver, PhaseFilesHoldEverySampleAndTheStructureTrailer) {
  ask_phase_files();
  www.GibbsNumSamples = 3;
  // The type code is a global that outlives the fixture, so its old value is kept for the end of
  // the test.
  const int saved_type = data_type_code;
  data_type_code = STANDARD;
  ASSERT_EQ(samples.run_test_methods(project.haplo_db, www), 1);
  const fs::path folder = at("PhaseDistribution");
  EXPECT_EQ(read_file(folder / "KVD_PhaseDistribution.zeb"),
            "KVD_Best_Phases.zep\nKVD_EstimatedPhase#0.zep\nKVD_EstimatedPhase#1.zep\nKVD_EstimatedPhase#2.zep\n");
  // A block states its individuals, as the phase lines give one per individual.
  const std::string samples_part =
      "\t\tSampleName=\"a\"\n\t\tSampleSize=2\n\t\tSampleData= {\n\n\t\t}\n"
      "\t\tSampleName=\"b\"\n\t\tSampleSize=2\n\t\tSampleData= {\n\n\t\t}\n"
      "[[Structure]]\nStructureName=\"Simulated data\"\nNbGroups=1\nGroup={\n    \"a\"\n    \"b\"\n\t}\n";
  // The files differ only in their title, for which the single '%' stands until titled() replaces
  // it.
  const std::string head =
      "\n[Profile]\n\tTitle=\"%\"\n\tNbSamples=2\n\tGenotypicData=1\n\tGameticPhase=1\n\tRecessiveData=0\n"
      "\tDataType=STANDARD\n\tLocusSeparator=TAB\n\tMissingData='?'\n\n[Data]\n\t[[Samples]]\n\n";
  auto titled = [&](const std::string& title) {
    std::string h = head;
    h.replace(h.find('%'), 1, title);
    return h + samples_part;
  };
  EXPECT_EQ(read_file(folder / "KVD_Best_Phases.zep"), titled("Modal phase estimated with the KVD algorithm"));
  for (const char* f : {"KVD_EstimatedPhase#0.zep", "KVD_EstimatedPhase#2.zep"})
    EXPECT_EQ(read_file(folder / f), titled("Genotypic data with phase estimated with the KVD algorithm")) << f;
  // Numbering starts at 0, so three retained samples end at #2.
  EXPECT_FALSE(fs::exists(folder / "KVD_EstimatedPhase#3.zep"));
  data_type_code = saved_type;
}

TEST_F(PerSampleDriver, NoRetainedSamplesLeaveTheModalPhaseFileOnly) {
  ask_phase_files();
  // Both runs share the same settings and folder. One listed file and one stored name after the
  // second run also show that nothing piles up from the first.
  for (int samples_asked : {0, -4}) {
    www.GibbsNumSamples = samples_asked;
    samples.run_test_methods(project.haplo_db, www);
    EXPECT_EQ(read_file(at("PhaseDistribution") / "KVD_PhaseDistribution.zeb"), "KVD_Best_Phases.zep\n");
    EXPECT_EQ(www.PhaseOutputFileNames.size(), 1u);
  }
}

TEST_F(PerSampleDriver, EachSampleLogged) {
  www.TaskNumber = 16;
  samples.run_test_methods(project.haplo_db, www);
  const std::string text = log.text();
  // The match stops after "done in ", so whatever follows it may vary from run to run.
  EXPECT_NE(text.find("\nPopulation 'a' : \ndone in "), std::string::npos);
  EXPECT_NE(text.find("\nPopulation 'b' : \ndone in "), std::string::npos);
  EXPECT_FALSE(fs::exists(at("PhaseDistribution")));
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

const std::string kHardyWeinberg =
    "zelsumstat: \"p.zep\": WARNING: the Hardy-Weinberg test (TaskNumber bit 32) was not performed: it needs "
    "MakeHWExactTest=1\n";
const std::string kFrequencies =
    "zelsumstat: \"p.zep\": WARNING: the haplotype frequencies (TaskNumber bit 8) were not estimated: genotypes of "
    "unknown gametic phase need ComputeAllHaplotypesEM=1 (or EMEstimHaplFreqs=1), ComputeAllSubHaplotypesEM=1, "
    "ComputeAllAllelesEM=1 or GibbsInferGamPhase=1\n";
const std::string kAmova =
    "zelsumstat: \"p.zep\": WARNING: the AMOVA (TaskNumber bit 512) was not performed: it needs HaplAMOVA=1 or "
    "LocByLocAMOVA=1\n";
const std::string kGibbsRecessive =
    "zelsumstat: \"p.zep\": WARNING: the pseudo-Gibbs phase sampler (GibbsInferGamPhase) has no recessive-allele "
    "model: with RecessiveAllelesEM=1 it reads every apparent homozygote as a homozygote, and its phases and "
    "frequencies ignore recessive alleles\n";
const std::string kHardyWeinbergHeading = "== Hardy-Weinberg equilibrium : (";
const std::string kFrequenciesHeading = "== Haplotypes frequency estimation : (";
const std::string kHwSumBlock = "\"p.res/p.zep\"\t\"s1\"\n";

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// A task bit whose analysis its keys do not turn on is taken out of the run with a
// WARNING that names the key: no heading over an empty section, no empty block in
// hw.sum (no hw.sum at all when no sample is tested), no log line of a test that does
// not run. With the key, or on data that need none, the analysis runs and nothing is
// said.
TEST(TaskKeysRun, ABitWithoutTheKeyItNeedsIsSaidAndWritesNoSection) {
  struct Case {
    const char* settings;
    bool phase_known;
    std::string err;
    bool hardy_weinberg;
    bool frequencies;
  } const cases[] = {
      {"TaskNumber=32\nMakeHWExactTest=0\n", false, kHardyWeinberg, false, false},
      {"TaskNumber=32\n", true, kHardyWeinberg, false, false},
      {"TaskNumber=32\nMakeHWExactTest=1\nMarkovChainStepsHW=1000\n", false, "", true, false},
      {"TaskNumber=8\n", false, kFrequencies, false, false},
      {"TaskNumber=8\n", true, "", false, true},
      {"TaskNumber=8\nEMEstimHaplFreqs=1\n", false, "", false, true},
      {"TaskNumber=8\nGibbsInferGamPhase=1\nGibbsBurnIn=100\nGibbsNumSamples=10\n", false, "", false, true},
      {"TaskNumber=40\n", false, kHardyWeinberg + kFrequencies, false, false},
      // An analysis that runs but cannot take the model the settings ask for, and a bit
      // whose keys choose nothing.
      {"TaskNumber=8\nGibbsInferGamPhase=1\nGibbsBurnIn=100\nGibbsNumSamples=10\nRecessiveAllelesEM=1\n", false,
       kGibbsRecessive, false, true},
      {"TaskNumber=8\nEMEstimHaplFreqs=1\nRecessiveAllelesEM=1\n", false, "", false, true},
      {"TaskNumber=512\n", false, kAmova, false, false},
  };
  std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "phase" / "em_two_sites.zep");
  const std::string unknown = "GameticPhase=0";
  const std::size_t phase_at = project.find(unknown);
  ASSERT_NE(phase_at, std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.phase_known ? "known phase" : "unknown phase"));
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep",
                        std::string(project).replace(phase_at, unknown.size(),
                                                     c.phase_known ? "GameticPhase=1" : unknown));
    zeltest::write_text(dir.path() / "zel_run.zes", std::string("XMLOutput=0\n") + c.settings);
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nMEAN_K\n");
    zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_HARDY_WEINBERG_\n");
    const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    const std::string rows = zeltest::read_file(dir.path() / "hw.sum");
    EXPECT_EQ(has(result, kHardyWeinbergHeading), c.hardy_weinberg) << result;
    EXPECT_EQ(has(log, "Testing Hardy-Weinberg equilibrium"), c.hardy_weinberg) << log;
    EXPECT_EQ(has(rows, kHwSumBlock), c.hardy_weinberg) << rows;
    EXPECT_EQ(has(result, kFrequenciesHeading), c.frequencies) << result;
    // The WARNING is in the log too.
    EXPECT_EQ(has(log, "WARNING: the "), !c.err.empty()) << log;
    // No summary column comes from these analyses: the line is that of a run without them.
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), "mean_K\t\n0\t\n");
  }
}

}  // namespace

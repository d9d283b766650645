/*
 * Runs the zelsumstat binary on one small project with recessive data under different settings and
 * checks which warnings come out. Each case gets its own temporary directory with the project, the
 * settings and the statistics list, so no log or output carries over to the next case. The run
 * must end with status 0, since these messages are warnings and not failures. An expected warning
 * is counted in both standard error and the log, where a second copy fails the test just as a
 * missing one does.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace {

// Two samples of two dominant loci: "null" is the recessive allele.
const char* const kDominantProject =
    "[Profile]\n  Title=\"dominant\"\n  NbSamples=2\n  GenotypicData=1\n  GameticPhase=0\n  RecessiveData=1\n"
    "  RecessiveAllele=\"null\"\n  DataType=STANDARD\n  LocusSeparator=WHITESPACE\n  MissingData='?'\n"
    "[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=4\n    SampleData={\n"
    "      i1 1 A B\n           null null\n      i2 1 A null\n           null null\n"
    "      i3 1 null B\n           null null\n      i4 1 null null\n           null null\n    }\n"
    "    SampleName=\"s2\"\n    SampleSize=3\n    SampleData={\n"
    "      j1 1 A B\n           A B\n      j2 1 A null\n           null null\n"
    "      j3 1 null null\n           null null\n    }\n";

// The quoted "null" is the RecessiveAllele value of kDominantProject, so the two must change
// together.
const std::string kSettingWins =
    "the project has RecessiveData=1 but the setting RecessiveAllelesEM is 0, which wins: \"null\" is read as an "
    "ordinary allele";
const std::string kIndicesOff =
    "standard and molecular diversity indices are not computed with RecessiveAllelesEM=1: their summary statistics "
    "(K, H, S, Pi and their means and totals) are not available";

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int occurrences(const std::string& text, const std::string& piece) {
  int n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// What recessive data silently change is said once in the log and once on standard
// error, and the run still succeeds.
TEST(RecessiveWarnings, SaidInTheLogAndOnStandardError) {
  // The last two cases both set RecessiveAllelesEM=1 but differ in TaskNumber: 3 expects
  // kIndicesOff, 8 expects neither text, so that warning depends on the task as well as on the
  // setting.
  struct Case {
    const char* settings;
    std::vector<std::string> said;
    std::vector<std::string> not_said;
  } const cases[] = {
      {"TaskNumber=1\nRecessiveAllelesEM=0\n", {kSettingWins}, {kIndicesOff}},
      {"TaskNumber=3\nRecessiveAllelesEM=1\n", {kIndicesOff}, {kSettingWins}},
      {"TaskNumber=8\nRecessiveAllelesEM=1\nComputeAllHaplotypesEM=1\n", {}, {kSettingWins, kIndicesOff}},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before the binary starts.
    std::ofstream(dir.path() / "r.zep") << kDominantProject;
    std::ofstream(dir.path() / "zel_run.zes") << c.settings;
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nMEAN_K TOT_H\n";
    const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {"r.zep", "out.txt", "0", "1"});
    EXPECT_EQ(run.status, 0) << c.settings << run.err;
    const std::string log = zeltest::read_file(dir.path() / "r.res" / "Zelmoran_log.txt");
    for (const std::string& text : c.said) {
      // The prefix and the newline pin the whole line on standard error; the log's line is matched
      // from "WARNING: " on.
      EXPECT_EQ(occurrences(run.err, "zelsumstat: \"r.zep\": WARNING: " + text + "\n"), 1) << c.settings << run.err;
      EXPECT_EQ(occurrences(log, "WARNING: " + text + "\n"), 1) << c.settings << log;
    }
    for (const std::string& text : c.not_said) {
      // Searched without prefix or newline, so the text is caught in whatever line it appears.
      EXPECT_EQ(occurrences(run.err, text), 0) << c.settings << run.err;
      EXPECT_EQ(occurrences(log, text), 0) << c.settings;
    }
  }
}

// A fixed inbreeding coefficient is read only with the estimate of inbreeding: without it
// the EM has no inbreeding, and the unused value is said once in the log and on standard
// error.
TEST(RecessiveWarnings, FixedInbreedingWithoutItsModelIsSaidUnused) {
  const std::string unused =
      "EMInbreedingFixedVal=0.25 is not used: the EM takes an inbreeding coefficient only with "
      "EMEstimateInbreedingCoeff=1";
  // The value 0.25 is reported only while EMEstimateInbreedingCoeff=1 is absent; a value of 0
  // without that key expects no warning.
  struct Case {
    const char* settings;
    bool said;
  } const cases[] = {
      {"TaskNumber=8\nComputeAllHaplotypesEM=1\nEMInbreedingFixedVal=0.25\n", true},
      {"TaskNumber=8\nComputeAllHaplotypesEM=1\nEMInbreedingFixedVal=0.25\nEMEstimateInbreedingCoeff=1\n", false},
      {"TaskNumber=8\nComputeAllHaplotypesEM=1\nEMInbreedingFixedVal=0\n", false},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    std::ofstream(dir.path() / "r.zep") << kDominantProject;
    std::ofstream(dir.path() / "zel_run.zes") << c.settings;
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nMEAN_K\n";
    const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {"r.zep", "out.txt", "0", "1"});
    EXPECT_EQ(run.status, 0) << c.settings << run.err;
    const std::string log = zeltest::read_file(dir.path() / "r.res" / "Zelmoran_log.txt");
    EXPECT_EQ(occurrences(run.err, "zelsumstat: \"r.zep\": WARNING: " + unused + "\n"), c.said ? 1 : 0) << c.settings << run.err;
    EXPECT_EQ(occurrences(log, "WARNING: " + unused + "\n"), c.said ? 1 : 0) << c.settings << log;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "comparisons/selection_scan.h"
#include "input/profile_settings.h"
#include "simulation/tree_node.h"
#include "support/run_binary.h"

namespace {

TEST(SelectionScan, MutationModelAndThetaOfTheTargetHeterozygosity) {
  EXPECT_EQ(selection_mutation_model(DNA), kNucleotideModel);
  EXPECT_EQ(selection_mutation_model(RFLP), kBinaryModel);
  EXPECT_EQ(selection_mutation_model(MICROSAT), kStepwiseModel);
  EXPECT_EQ(selection_mutation_model(STANDARD), kNewAlleleModel);
  // Expected heterozygosity of each model at that theta, solved by hand:
  // stepwise H = 1 - 1/sqrt(1 + 2 theta), infinite sites on one site H = theta/(1 + 2 theta),
  // infinite alleles H = theta/(1 + theta).
  struct Case {
    int type;
    double Ht;
    double theta;
  } const cases[] = {
      {MICROSAT, 0.5, 1.5}, {MICROSAT, 0.8, 12.0}, {DNA, 0.25, 0.5}, {RFLP, 0.4, 2.0}, {STANDARD, 0.5, 1.0},
      {STANDARD, 0.9, 9.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(theta_for_target_heterozygosity(c.Ht, c.type), c.theta, 1e-12) << c.Ht;
}

struct ReadCase {
  const char* text;
  bool groups;
  long read;
  const char* log;  // a part of the log, or "" for no log line
};

TEST(SelectionScan, SimulationFileLinesAreReadUntilTheFirstUnusableOne) {
  const ReadCase cases[] = {
      {"FST\tHet\tHBP\n0.1\t0.5\t0.3\textra\n-0.02 0.7 0.45\n", false, 2, ""},
      {"FST\tHet\tHBP\n0.1\t0.5\t0.3\n\n0.2\t0.5\t0.3\n", false, 1, ""},
      // The binary and nucleotide models write "NA" as target heterozygosity.
      {"FST\tTarget Het.\tHBP\n0.1\tNA\t0.3\n", false, 0, "line 2 does not hold the values"},
      {"h\n0.1\t0.5\t0.3\n1.5\t0.5\t0.3\n0.1\t0.5\t0.3\n", false, 1, "line 3 holds an FST above 1"},
      {"h\n0.1\t0.5\t1.3\n", false, 0, "line 2 holds a heterozygosity outside [0, 1]"},
      {"h\n0.1\t0.5\t-0.1\n", false, 0, "heterozygosity outside"},
      {"h\n0.1\t0.5\t0.3\n0.1 0.5\n", false, 1, "line 3 does not hold"},
      {"h\n0.1 9 9 9 0.3 9 9\n0.1 9 9 9 0.3 9\n", true, 1, "line 3 does not hold"},
  };
  for (const ReadCase& c : cases) {
    std::istringstream in(c.text);
    std::ostringstream log;
    my_vector<double> H, F;
    EXPECT_EQ(read_sim_file_loci(in, c.groups, H, F, log), c.read) << c.text;
    EXPECT_EQ(H.count(), c.read);
    if (*c.log)
      EXPECT_NE(log.str().find(c.log), std::string::npos) << log.str();
    else
      EXPECT_EQ(log.str(), "");
  }
  // Column 1 is FST, column 3 the heterozygosity; the rest of a line is skipped.
  std::istringstream in("h\n0.25 0 0.75\n-0.05 0.3 0.6 more text\n");
  std::ostringstream log;
  my_vector<double> H, F;
  ASSERT_EQ(read_sim_file_loci(in, false, H, F, log), 2);
  EXPECT_EQ(F[0], 0.25);
  EXPECT_EQ(H[0], 0.75);
  EXPECT_EQ(F[1], -0.05);
  EXPECT_EQ(H[1], 0.6);
}

TEST(SelectionScan, OverlongLineEndsTheReading) {
  std::string text = "h\n0.1 0.5 0.3\n0.1 0.5 0.3 " + std::string(max_sim_file_line, 'x') + "\n0.1 0.5 0.3\n";
  std::istringstream in(text);
  std::ostringstream log;
  my_vector<double> H, F;
  EXPECT_EQ(read_sim_file_loci(in, false, H, F, log), 1);
  EXPECT_NE(log.str().find("line 3 is too long"), std::string::npos) << log.str();
}

TEST(SelectionScan, SimulationFileIsResolvedAgainstTheProjectFolderAndMustBeARegularFile) {
  zeltest::TempDir dir;
  std::filesystem::create_directories(dir.path() / "proj" / "folder");
  std::ofstream(dir.path() / "proj" / "sims.txt") << "h\n";
  const std::string project_dir = (dir.path() / "proj").string() + "/";
  const auto relative = resolve_sim_file("sims.txt", project_dir);
  ASSERT_TRUE(relative.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*relative, dir.path() / "proj" / "sims.txt"));
  const auto absolute = resolve_sim_file((dir.path() / "proj" / "sims.txt").string(), "/nowhere/");
  EXPECT_TRUE(absolute.has_value());
  EXPECT_FALSE(resolve_sim_file("folder", project_dir).has_value());
  EXPECT_FALSE(resolve_sim_file("missing.txt", project_dir).has_value());
  EXPECT_FALSE(resolve_sim_file("", project_dir).has_value());
}

}  // namespace

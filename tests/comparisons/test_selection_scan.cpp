/*
 * Checks how the selection scan gets its input: the mutation model and theta for a data type,
 * simulated loci, the path of an input file, and simulation parameters. Both readers take a stream
 * and report a refusal in a log stream, naming the line counted from 1. They differ in what a bad
 * line costs: loci read before it are kept, while one bad parameter leaves no result at all.
 */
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

// The expected thetas invert the formulas below. Stepwise: theta = (1 / (1 - H)^2 - 1) / 2, so H =
// 0.8 gives (25 - 1) / 2 = 12. Infinite sites on one site: theta = H / (1 - 2 H), positive only
// for H below 0.5, so H = 0.4 gives 0.4 / 0.2 = 2.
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
  // Number of loci kept when the reading stops.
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
    // A refused line must leave no entry behind.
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
  const auto relative = resolve_input_file("sims.txt", project_dir);
  ASSERT_TRUE(relative.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*relative, dir.path() / "proj" / "sims.txt"));
  // An absolute path ignores the project folder, so a folder that need not exist does no harm
  // here.
  const auto absolute = resolve_input_file((dir.path() / "proj" / "sims.txt").string(), "/nowhere/");
  EXPECT_TRUE(absolute.has_value());
  EXPECT_FALSE(resolve_input_file("folder", project_dir).has_value());
  EXPECT_FALSE(resolve_input_file("missing.txt", project_dir).has_value());
  EXPECT_FALSE(resolve_input_file("", project_dir).has_value());
}

}  // namespace

namespace {

std::string parameter_text(const std::string& files, const std::string& loci, const std::string& groups,
                           const std::string& demes, const std::string& fst, const std::string& fct) {
  return "Simulation parameters\nNumber of files\n" + files + "\nLoci per file\n" + loci + "\nGroups\n" + groups +
         "\nDemes per group\n" + demes + "\nFST\n" + fst + "\nFCT\n" + fct + "\n";
}

TEST(SelectionScan, ParameterFileValuesAreReadWithinTheirBounds) {
  std::ostringstream log;
  std::istringstream good(parameter_text("3", "250", "4", "20", "0.15", "0.05"));
  const auto p = read_sim_parameters(good, log);
  ASSERT_TRUE(p.has_value()) << log.str();
  EXPECT_EQ(p->files, 3);
  EXPECT_EQ(p->loci, 250);
  EXPECT_EQ(p->groups, 4);
  EXPECT_EQ(p->demes, 20);
  EXPECT_EQ(p->fst, 0.15);
  EXPECT_EQ(p->fct, 0.05);
  EXPECT_EQ(log.str(), "");

  struct Refused {
    std::string text;
    const char* log;
  } const refused[] = {
      {parameter_text("0", "250", "4", "20", "0.15", "0.05"), "the number of files (line 3) is outside its bounds"},
      {parameter_text("2.5", "250", "4", "20", "0.15", "0.05"), "the number of files (line 3) is outside"},
      {parameter_text("1001", "250", "4", "20", "0.15", "0.05"), "number of files (line 3) is outside"},
      {parameter_text("1", "-1", "4", "20", "0.15", "0.05"), "loci per file (line 5) is outside"},
      {parameter_text("1", "100001", "4", "20", "0.15", "0.05"), "loci per file (line 5) is outside"},
      {parameter_text("1", "10", "0", "20", "0.15", "0.05"), "number of groups (line 7) is outside"},
      {parameter_text("1", "10", "4", "10001", "0.15", "0.05"), "demes per group (line 9) is outside"},
      {parameter_text("1", "10", "4", "20", "1", "0.05"), "the FST (line 11) is outside"},
      {parameter_text("1", "10", "4", "20", "0.1", "-0.01"), "the FCT (line 13) is outside"},
      {parameter_text("1", "10", "4", "20", "0.1", "x"), "the FCT (line 13) cannot be read"},
      {"a\nb\n1\n", "the number of loci per file (line 5) cannot be read"},
      {"a\n" + std::string(max_sim_file_line + 1, 'x') + "\n", "line 2 is too long"},
  };
  for (const Refused& r : refused) {
    std::ostringstream why;
    std::istringstream in(r.text);
    EXPECT_FALSE(read_sim_parameters(in, why).has_value()) << r.text;
    EXPECT_NE(why.str().find(r.log), std::string::npos) << why.str();
  }
}

}  // namespace

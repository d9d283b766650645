#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
  return out;
}

// The example as `make example` runs it. Hand-worked values: pop1 holds h1 twice, h2 and
// h3 (1, 2 and 3 differences apart), pop2 h1 once and h4 three times (1 apart). Within
// sums of differences 9 and 3 over 6 pairs each (pi 1.5 and 0.5); the 16 pairs between
// the samples sum to 24. AMOVA: SSD within 9/4 + 3/4 = 3, total 36/8 = 4.5, among 1.5;
// n = (8 - 32/8) / 1 = 4, Vb = 3/6 = 0.5, Va = (1.5 - 0.5) / 4 = 0.25, FST = 1/3, and
// the one pair of samples has the same FST. Tajima's D from n = 4, S and pi.
TEST(ExampleRun, SummaryLineHoldsTheWithinSampleStatisticsAndTheFixationIndices) {
  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"example.zep", "example_ss.txt", "0", "1"}).status, 0);
  // The shipped example gives each definition once: its run warns of nothing.
  for (const char* file : {"example.htm", "Zelmoran_log.txt"})
    EXPECT_EQ(zeltest::read_file(dir.path() / "example.res" / file).find("WARNING"), std::string::npos) << file;
  std::istringstream text(zeltest::read_file(dir.path() / "example_ss.txt"));
  std::string header_line, values_line;
  std::getline(text, header_line);
  std::getline(text, values_line);
  const std::vector<std::string> header = fields(header_line), values = fields(values_line);
  ASSERT_EQ(header.size(), values.size()) << header_line << "\n" << values_line;
  const std::pair<const char*, double> expected[] = {
      {"K_1", 3},        {"K_2", 2},           {"mean_K", 2.5},      {"H_1", 5.0 / 6.0},  {"H_2", 0.5},
      {"mean_H", 2.0 / 3}, {"S_1", 3},         {"S_2", 1},           {"tot_S", 4},        {"Pi_1", 1.5},
      {"Pi_2", 0.5},     {"D_1", -0.7544511},  {"D_2", -0.6123724},  {"FST", 1.0 / 3.0},  {"FST_2_1", 1.0 / 3.0},
  };
  for (const auto& [column, value] : expected) {
    const auto at = std::find(header.begin(), header.end(), column);
    ASSERT_NE(at, header.end()) << column << " in " << header_line;
    EXPECT_NEAR(std::strtod(values[static_cast<std::size_t>(at - header.begin())].c_str(), nullptr), value, 1e-6)
        << column;
  }
}

// Both levels on the microsatellite example: the group pass (one group of the pooled
// groups, with individuals) gives FIS, FST and FIT; the population pass (several groups,
// with individuals) gives FIS, FCT, FSC and FIT but no FST, which it writes as 0 rather
// than the group pass's value.
TEST(ExampleRun, BothLevelsCarryNoFixationIndexFromTheGroupPass) {
  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples" / "microsat";
  for (const char* file : {"microsat.zep", "zel_run.zes"}) fs::copy_file(examples / file, dir.path() / file);
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL GROUP_LEVEL\nGLOBAL_FSTAT\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"microsat.zep", "ss.txt", "0", "1"}).status, 0);
  std::istringstream text(zeltest::read_file(dir.path() / "ss.txt"));
  std::string header_line, values_line;
  std::getline(text, header_line);
  std::getline(text, values_line);
  const std::vector<std::string> header = fields(header_line), values = fields(values_line);
  const std::vector<std::string> columns = {"gr_FIS", "gr_FST", "gr_FIT", "FIS", "FST", "FCT", "FSC", "FIT"};
  ASSERT_EQ(header, columns);
  ASSERT_EQ(values.size(), columns.size());
  EXPECT_NE(values[1], "0");
  EXPECT_EQ(values[4], "0");
  for (std::size_t i : {3u, 5u, 6u}) EXPECT_NE(values[i], "0") << columns[i];
}

}  // namespace

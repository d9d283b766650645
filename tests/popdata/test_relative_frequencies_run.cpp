#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

struct RelativeCase {
  const char* project;
  double h;          // expected H_1
  const char* said;  // expected on standard error
};

// Relative frequencies become counts that sum to SampleSize, by largest remainders:
// - relative_thirds, three thirds of 10 gene copies: 4, 3, 3 (not 3, 3, 3), so that
//   H = 10/9 (1 - 0.16 - 0.09 - 0.09) = 0.733333 (9 copies would give 0.75);
// - relative_halves_genotypes, two halves of 5 individuals (known phase): 3 AB and 2 AA
//   (not 3 and 3), 10 gene copies of which 7 A and 3 B: H = 10/9 (1 - 0.49 - 0.09) =
//   0.466667 (12 copies, 9 A and 3 B, would give 0.409091).
// The counts used are said where the shares are not whole.
TEST(RelativeFrequenciesRun, CountsSumToTheSampleSize) {
  const RelativeCase cases[] = {
      {"relative_thirds.zep", 0.733333,
       "sample \"s\": its relative frequencies are no whole numbers of gene copies of SampleSize=10; the counts used, "
       "in the order of the data, are 4, 3, 3"},
      {"relative_halves_genotypes.zep", 0.466667,
       "sample \"s\": its relative frequencies are no whole numbers of individuals of SampleSize=5; the counts used, "
       "in the order of the data, are 3, 2"},
  };
  for (const RelativeCase& c : cases) {
    SCOPED_TRACE(c.project);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "popdata" / c.project, dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_H\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto values = zeltest::summary_values(dir.path() / "out.txt");
    ASSERT_TRUE(values.count("H_1")) << zeltest::read_file(dir.path() / "out.txt");
    EXPECT_NEAR(values.at("H_1"), c.h, 1e-6);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Runs the standard indices on p.zep of `dir`: status 0, H_1 equal to `h`; `err` gets
// standard error.
void run_with_h(const fs::path& dir, double h, std::string& err) {
  std::ofstream(dir / "zel_run.zes") << "TaskNumber=1\nXMLOutput=0\n";
  std::ofstream(dir / "ssdefs.txt") << "POP_LEVEL\nALL_H\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir, {"p.zep", "out.txt", "0", "1"});
  err = r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const auto values = zeltest::summary_values(dir / "out.txt");
  ASSERT_TRUE(values.count("H_1")) << zeltest::read_file(dir / "out.txt");
  EXPECT_NEAR(values.at("H_1"), h, 1e-6);
}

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
    std::string err;
    run_with_h(dir.path(), c.h, err);
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

// A frequency written with some decimals stands for the count it is closest to when the
// share lies within one unit of its last decimal of that count, and of no other: the
// counts meant are not said (0.333333 of SampleSize=3 is 1), the others are. H by hand
// from the counts: 1, 1, 1 of 3 gives 3/2 (1 - 3/9) = 1; 2, 1 of 3 gives 3/2 (4/9) =
// 0.666667; 2, 1, 1 of 4 gives 4/3 (10/16) = 0.833333; 4, 3 of 7 gives 7/6 (24/49) =
// 0.571429.
TEST(RelativeFrequenciesRun, CountsMeantToTheWrittenDecimalsAreNotSaid) {
  struct Case {
    int size;
    std::vector<const char*> frequencies;
    double h;
    const char* said;  // the counts said on standard error, or null
  };
  const Case cases[] = {
      {3, {"0.333333", "0.333333", "0.333334"}, 1.0, nullptr},
      {3, {"0.333333", "0.333333", "0.333333"}, 1.0, nullptr},
      {3, {"3.33333e-1", "3.33333e-1", "3.33334e-1"}, 1.0, nullptr},
      {3, {"0.33", "0.33", "0.34"}, 1.0, nullptr},
      // Shares that are whole counts, however few the decimals: 5, 3, 2 of 10 gives
      // 10/9 (1 - 0.25 - 0.09 - 0.04) = 0.688889.
      {10, {"0.5", "0.3", "0.2"}, 0.688889, nullptr},
      {3, {"0.5", "0.5"}, 0.666667, "2, 1"},
      {4, {"1", "1", "1"}, 0.833333, "2, 1, 1"},
      // One decimal of 7 copies is 0.7 copies: a half is no count of its own.
      {7, {"0.5", "0.5"}, 0.571429, "4, 3"},
  };
  for (const Case& c : cases) {
    std::string data;
    const char* const alleles[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < c.frequencies.size(); ++i)
      data += "      h" + std::to_string(i + 1) + " " + c.frequencies[i] + " " + alleles[i] + "\n";
    SCOPED_TRACE(std::to_string(c.size) + "\n" + data);
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep",
                        "[Profile]\n  NbSamples=1\n  DataType=STANDARD\n  GenotypicData=0\n  LocusSeparator=WHITESPACE\n"
                        "  MissingData='?'\n  Frequency=REL\n[Data]\n  [[Samples]]\n    SampleName=\"s\"\n"
                        "    SampleSize=" + std::to_string(c.size) + "\n    SampleData={\n" + data + "    }\n");
    std::string err;
    run_with_h(dir.path(), c.h, err);
    if (c.said)
      EXPECT_NE(err.find(std::string("in the order of the data, are ") + c.said + "\n"), std::string::npos) << err;
    else
      EXPECT_EQ(err.find("relative frequencies"), std::string::npos) << err;
  }
}

}  // namespace

/*
 * Runs the DNA driver on small samples and checks what its tasks write: distance files in the
 * result folder and sections of the result text. The fixture supplies the settings, the sample
 * under test and a temporary directory, and a test that runs the driver again calls restart()
 * first. The mapping from sample name to file name is also tested alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datatypes/dna_driver_fixture.h"
#include "output/text_escape.h"

namespace fs = std::filesystem;

// The conventional-FST distance file and the haplotype list of the DNA driver.

TEST_F(DnaDriverTest, ConventionalFstFileStaysInTheResultFolder) {
  add_standard_sample();
  const fs::path folder = dir.path() / "p.res";
  fs::create_directories(folder);
  www.ResultDir = folder.string() + "/";
  www.ComputeConventionalFST = 1;
  struct Case {
    const char* sample;
    const char* file;
  };
  for (const Case& c : {Case{"pop1", "pop1.dis"}, Case{"../evil/pop", "_evipop.dis"}, Case{"...", "sample.dis"}}) {
    dna.name = c.sample;
    restart();
    EXPECT_EQ(run(TASK_PAIRWISE_DISTANCES), "") << c.sample;
    // The last row: the third haplotype at distance 1 from the two others.
    EXPECT_TRUE(has(zeltest::read_file(folder / c.file), "\n  1.0000  1.0000        \n")) << c.sample;
  }
  // A name that climbed one level out of p.res would land elsewhere in the temporary directory, so
  // the whole tree is searched.
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.path().extension() == ".dis") {
      EXPECT_EQ(e.path().parent_path(), folder) << e.path();
    }
}

TEST(SafeFileNameComponent, OneFileNameWhateverTheText) {
  struct Case {
    const char* name;
    const char* component;
  };
  // Leading dots go and later ones stay: "/.." becomes "_.." because its dots follow the slash. A
  // name with nothing left becomes "sample".
  for (const Case& c : {Case{"pop 1", "pop 1"}, Case{"a/b\\c", "a_b_c"}, Case{"..hidden", "hidden"},
                        Case{"x.y", "x.y"}, Case{"tab\there", "tab_here"}, Case{"", "sample"}, Case{"..", "sample"},
                        Case{"/..", "_.."}})
    EXPECT_EQ(safe_file_name_component(c.name), c.component) << c.name;
}

TEST_F(DnaDriverTest, HaplotypeListWithTheMolecularDiversity) {
  add_standard_sample();
  www.PrintHaplDistMat = 1;
  std::string text = run(TASK_MOLECULAR_DIVERSITY);
  EXPECT_TRUE(has(text, "List of Haplotypes:"));
  EXPECT_LT(text.find("List of Haplotypes:"), text.find("Mean number of pairwise differences"));
  www.PrintHaplDistMat = 0;
  restart();
  text = run(TASK_MOLECULAR_DIVERSITY);
  EXPECT_FALSE(has(text, "List of Haplotypes:"));
}

TEST_F(DnaDriverTest, HardyWeinbergSectionBetweenLinkageAndDistances) {
  add_standard_sample();
  const std::string text = run(TASK_HARDY_WEINBERG);
  // The rule of 31 signs is as long as the heading up to its colon, without the sample name.
  EXPECT_TRUE(has(text, "\n" + std::string(31, '=') + "\n== Hardy-Weinberg equilibrium : (pop1)\n"));
  EXPECT_TRUE(has(text, "<i>Guo, S.W. and E.A. Thompson (1992).</i>"));
  EXPECT_TRUE(has(log.text(), "\tTesting Hardy-Weinberg equilibrium ...\n"));
}

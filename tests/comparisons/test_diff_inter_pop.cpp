#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comparisons/diff_inter_pop.h"
#include "core/ran3.h"
#include "datatypes/data_type_classes.h"
#include "input/haplo_def.h"
#include "input/log_capture.h"
#include "input/settings.h"
#include "output/xml_tag.h"
#include "samples/samples.h"
#include "support/run_binary.h"

namespace {

// Samples holding copies of haplotypes 0 .. 2, and the test object over them.
class ExactDifferentiation : public ::testing::Test {
 protected:
  ExactDifferentiation() {
    for (int k = 0; k < 3; ++k) defs.push_back(std::make_unique<HaploDef>());
    result.open(dir.path() / "result.htm", std::ios::out | std::ios::trunc);
    www.ResultStream = &result;
    www.NumPermutPopDiff = 10000;
    www.NumDememoPopDiff = 100;
    www.PrecProbPopDiff = 0.0;
    www.SignLevelPopDiff = 0.05;
    www.PrintHistoPopDiff = 1;
    xml_output = false;
    long seed = -2718;
    initialize_ran3(&seed);
  }

  // A sample with `count` copies of each listed haplotype (pairs of index and count).
  void add_sample(const std::string& name, const std::vector<std::pair<int, int>>& copies) {
    auto pop = new_population(DNA);
    pop->name = name.c_str();
    for (auto [h, count] : copies) {
      pop->hapl_list.add(std::make_unique<HaploFreq>(HaploFreq{defs[static_cast<std::size_t>(h)].get(), count}));
      pop->sample_size += count;
    }
    samples.populations.push_back(pop.release());
  }

  std::string result_text() {
    result.flush();
    return zeltest::read_file(dir.path() / "result.htm");
  }

  zeltest::LogCapture log;
  zeltest::TempDir dir;
  std::vector<std::unique_ptr<HaploDef>> defs;
  Samples samples;
  settings www;
  std::fstream result;
  DiffInterPop test{0, &www, &samples};
};

// Pair 2-1: [[5, 0], [0, 5]], exact P 2/252; pair 3-2: [[0, 5], [3, 0]], exact P 1/56;
// pair 3-1 holds one haplotype only and cannot be tested.
TEST_F(ExactDifferentiation, PairTestsAndTheUntestablePair) {
  add_sample("A", {{0, 5}});
  add_sample("B", {{1, 5}});
  add_sample("C", {{0, 3}});
  test.make_diff_test(1, 0);
  EXPECT_NEAR(test.p_value, 2.0 / 252.0, 0.005);
  EXPECT_EQ(test.steps_done, 20000);
  EXPECT_EQ(test.num_columns, 2);
  EXPECT_EQ(test.untestable, 0);
  test.make_diff_test(2, 1);
  EXPECT_NEAR(test.p_value, 1.0 / 56.0, 0.008);
  test.make_diff_test(2, 0);
  EXPECT_EQ(test.p_value, -1.0);
  EXPECT_EQ(test.standard_deviation, 1.0);
  EXPECT_EQ(test.untestable, 1);
  // The flag stays for the rest of the analysis.
  test.make_diff_test(1, 0);
  EXPECT_EQ(test.untestable, 1);
  EXPECT_GE(test.p_value, 0.0);
}

// A sample without gene copies: nothing can move, every table is the observed one.
TEST_F(ExactDifferentiation, SampleWithoutGeneCopies) {
  add_sample("A", {{0, 2}, {1, 3}});
  add_sample("empty", {});
  test.make_diff_test(1, 0);
  EXPECT_EQ(test.p_value, 1.0);
  EXPECT_EQ(test.standard_deviation, 0.0);
  EXPECT_EQ(test.untestable, 0);
}

// No steps asked for, or a stop flag: the tests leave the values as they are.
TEST_F(ExactDifferentiation, NoChainOrStopFlagChangesNothing) {
  add_sample("A", {{0, 5}});
  add_sample("B", {{1, 5}});
  www.NumPermutPopDiff = 0;
  test.make_diff_test();
  EXPECT_EQ(test.p_value, -1.0);
  EXPECT_EQ(test.steps_done, 0);
  www.NumPermutPopDiff = 10000;
  test.p_value = 0.5;
  www.StopFlag = 1;
  test.make_diff_test();
  EXPECT_EQ(test.p_value, 0.5);
  EXPECT_EQ(test.steps_done, 0);
  // The whole analysis ends after writing its head.
  test.make_all_tests();
  EXPECT_EQ(result_text().find("Global test"), std::string::npos);
}

TEST_F(ExactDifferentiation, NoSamplesObjectIsAnError) {
  DiffInterPop{0, &www, nullptr}.make_all_tests();
  EXPECT_NE(log.text().find("\"DiffInterPop::make_all_tests()\" : invalid data or output"), std::string::npos)
      << log.text();
  add_sample("A", {{0, 5}, {1, 1}});
  test.make_all_tests();  // one sample: nothing to compare
  EXPECT_EQ(result_text(), "");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Three samples, the third of the first one's haplotype: pair 2-1 ([[5, 0], [0, 5]])
// has the exact P value 2/252, pair 3-2 1/56, the global table 2/1287; pair 3-1 cannot
// be tested.
TEST(ExactDifferentiationRun, SectionOfThreeSamples) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "exact_three_samples.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=8192\nXMLOutput=0\nNumPermutPopDiff=100000\n"
                                               "NumDememoPopDiff=100\nPrintHistoPopDiff=1\nSignLevelPopDiff=0.05\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
  const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
  const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
  EXPECT_NE(log.find("\"DiffInterPop::make_diff_test()\" : unable to build haplotype table"), std::string::npos)
      << log;

  const std::string banner(80, '=');
  const std::string head = "\n" + banner +
                           "\n== Exact Test of Sample Differentiation Based on Haplotype Frequencies\n" +
                           banner + "\n";
  const auto at = result.find(head);
  ASSERT_NE(at, std::string::npos) << result;
  const std::string labels = "\nList of labels for population samples used below:\n" + std::string(49, '-') +
                             "\nLabel  \tPopulation name\n-----  \t---------------\n  1\tnorth\n  2\tsouth\n  3\teast\n\n" +
                             "\n" + std::string(74, '-') + "\nGlobal test of differentiation among sample:\n" +
                             std::string(44, '-') + "\n\n Non-differentiation: Exact P value = ";
  const auto global = result.find(labels, at);
  ASSERT_NE(global, std::string::npos) << result;
  std::size_t pos = global + labels.size();
  EXPECT_NEAR(std::stod(result.substr(pos, 7)), 2.0 / 1287.0, 0.003);
  EXPECT_EQ(result.substr(pos + 7, 4), " +- ");
  pos = result.find("  (", pos);
  const std::string steps = result.substr(pos, result.find(')', pos) - pos + 1);
  EXPECT_TRUE(steps == "  (100000 Markov steps done)" || steps == "  (30000 Markov steps done)") << steps;

  const std::string pairs = "\n\n" + std::string(74, '-') + "\nDifferentiation test between all pairs of samples:\n" +
                            std::string(50, '-') + "\n\nMarkov chain length : 100000 steps)\n\n" +
                            "Non-differentiation exact P values :\n\n" + std::string(16, ' ') + "1" +
                            std::string(17, ' ') + "2\n\n           2";
  pos = result.find(pairs, pos);
  ASSERT_NE(pos, std::string::npos) << result;
  pos += pairs.size();
  // Each cell: P in width 10, "+-", the deviation with 4 decimals (6 characters).
  EXPECT_NEAR(std::stod(result.substr(pos, 10)), 2.0 / 252.0, 0.005);
  EXPECT_EQ(result.substr(pos + 10, 2), "+-");
  EXPECT_EQ(result.substr(pos + 18, 13), "\n           3");
  pos += 31;
  EXPECT_EQ(result.substr(pos, 18), "  -1.00000+-1.0000");
  EXPECT_NEAR(std::stod(result.substr(pos + 18, 10)), 1.0 / 56.0, 0.008);

  const std::string line(35, '-');
  const std::string tables =
      "\n\n" + std::string(32, '-') + "\nTable of significant differences (significance level=0.0500):\n" +
      std::string(32, '-') + "\n\n" + std::string(21, ' ') + "1         2         3\n" +
      "           1                   +         -\n" + "           2         +                   +\n" +
      "           3         -         +          \n" + "\n\n" + std::string(60, '-') +
      "\nHistogram of the number of significant different populations (significance level=0.0500):\n" +
      std::string(60, '-') + "\n\n" + line + "\n|         1|         2|         3|\n" + line +
      "\n|         1|         2|         1|\n" + line + "\n" +
      "\nAt for one population pair the test was not possible to\n" +
      "be done. This is indicated by an absurde P-value of -1:";
  EXPECT_NE(result.find(tables, pos), std::string::npos) << result;
}

// Genotypic data with unknown phase: the columns are the four multi-locus genotypes,
// table [[3, 1, 0, 0], [0, 0, 1, 3]] with the exact P value 4/70. XML result file.
// With recessive data the analysis writes nothing.
TEST(ExactDifferentiationRun, GenotypeTableInXml) {
  for (bool recessive : {false, true}) {
    zeltest::TempDir dir;
    std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "exact_genotypes.zep");
    if (recessive) project.replace(project.find("RecessiveData=0"), 15, "RecessiveData=1");
    std::ofstream(dir.path() / "p.zep") << project;
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=8192\nXMLOutput=1\nNumPermutPopDiff=100000\n"
                                                 "NumDememoPopDiff=100\nPrintHistoPopDiff=0\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
    ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"}).status, 0);
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.xml");
    ASSERT_NE(result.find("</Zelmoran>"), std::string::npos) << result;
    if (recessive) {
      EXPECT_EQ(result.find("Exact Test"), std::string::npos) << result;
      continue;
    }
    const std::string head = "\n== Exact Test of Sample Differentiation Based on Genotype Frequencies\n" +
                             std::string(80, '=') + "\n</data>\n<Reference>Raymond, M. and F. Rousset (1995).</Reference>\n"
                             "<Reference>Guo, S.W. and E.A. Thompson (1992).</Reference>\n<data>\n"
                             "\nList of labels for population samples used below:\n" + std::string(49, '-') +
                             "\n</data> <exactTestPopLabels time=\"";
    auto pos = result.find(head);
    ASSERT_NE(pos, std::string::npos) << result;
    const std::string labels = "\">\n\nLabel  \tPopulation name\n-----  \t---------------\n  1\ta\n  2\tb\n\n"
                               "</exactTestPopLabels> <data>\n\n\n" + std::string(74, '-');
    pos = result.find(labels, pos);
    ASSERT_NE(pos, std::string::npos) << result;
    const std::string row = "Non-differentiation exact P values :\n\n" + std::string(16, ' ') + "1\n\n           2";
    pos = result.find(row, pos);
    ASSERT_NE(pos, std::string::npos) << result;
    EXPECT_NEAR(std::stod(result.substr(pos + row.size(), 10)), 4.0 / 70.0, 0.015);
    EXPECT_EQ(result.find("Table of significant differences"), std::string::npos);
  }
}

}  // namespace

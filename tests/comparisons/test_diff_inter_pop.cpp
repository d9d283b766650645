#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comparisons/diff_inter_pop.h"
#include "comparisons/diff_inter_pop_report.h"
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

// A sample without gene copies gives its pairs nothing to test: no P value.
TEST_F(ExactDifferentiation, SampleWithoutGeneCopies) {
  add_sample("A", {{0, 2}, {1, 3}});
  add_sample("empty", {});
  test.make_diff_test(1, 0);
  EXPECT_EQ(test.p_value, -1.0);
  EXPECT_EQ(test.untestable, 1);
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
  EXPECT_EQ(result.substr(pos, 18), "      N.A.        ");
  EXPECT_NEAR(std::stod(result.substr(pos + 18, 10)), 1.0 / 56.0, 0.008);

  const std::string line(35, '-');
  const std::string tables =
      "\n\n" + std::string(32, '-') + "\nTable of significant differences (significance level=0.0500):\n" +
      std::string(32, '-') + "\n\n" + std::string(21, ' ') + "1         2         3\n" +
      "           1                   +      N.A.\n" + "           2         +                   +\n" +
      "           3      N.A.         +          \n" + "\n\n" + std::string(60, '-') +
      "\nHistogram of the number of significant different populations (significance level=0.0500):\n" +
      std::string(60, '-') + "\n\n" + line + "\n|         1|         2|         3|\n" + line +
      "\n|         1|         2|         1|\n" + line + "\n" +
      "\nAt for one population pair the test was not possible to\n" +
      "be done. This is indicated by N.A.:";
  EXPECT_NE(result.find(tables, pos), std::string::npos) << result;
}

// Genotypic data with unknown phase: the columns are the four multi-locus genotypes,
// table [[3, 1, 0, 0], [0, 0, 1, 3]] with the exact P value 4/70. XML result file.
// With recessive alleles (RecessiveAllelesEM=1) the analysis writes nothing.
TEST(ExactDifferentiationRun, GenotypeTableInXml) {
  for (bool recessive : {false, true}) {
    zeltest::TempDir dir;
    std::string project = zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / "exact_genotypes.zep");
    if (recessive) project.replace(project.find("RecessiveData=0"), 15, "RecessiveData=1");
    std::ofstream(dir.path() / "p.zep") << project;
    std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=8192\nXMLOutput=1\nNumPermutPopDiff=100000\n"
                                                 "NumDememoPopDiff=100\nPrintHistoPopDiff=0\nRecessiveAllelesEM="
                                              << (recessive ? 1 : 0) << "\n";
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

// Fisher's exact P of a table of two rows: the summed hypergeometric probability of the
// tables of the same margins that are not more probable than the observed one,
// enumerated column by column.
double fisher_exact_p(const std::vector<int>& row0, const std::vector<int>& row1) {
  std::vector<int> columns;
  int n0 = 0;
  for (std::size_t c = 0; c < row0.size(); ++c) {
    columns.push_back(row0[c] + row1[c]);
    n0 += row0[c];
  }
  auto log_choose = [](int n, int k) { return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0); };
  int n = 0;
  for (int c : columns) n += c;
  auto log_p = [&](const std::vector<int>& r) {
    double lp = -log_choose(n, n0);
    for (std::size_t c = 0; c < r.size(); ++c) lp += log_choose(columns[c], r[c]);
    return lp;
  };
  const double observed = log_p(row0);
  double p = 0.0;
  std::vector<int> r(columns.size(), 0);
  auto fill = [&](auto& self, std::size_t c, int left) -> void {
    if (c + 1 == columns.size()) {
      if (left > columns[c]) return;
      r[c] = left;
      const double lp = log_p(r);
      if (lp <= observed + 1e-9) p += std::exp(lp);
      return;
    }
    for (int x = 0; x <= std::min(left, columns[c]); ++x) {
      r[c] = x;
      self(self, c + 1, left - x);
    }
  };
  fill(fill, 0, n0);
  return p;
}

TEST(FisherExactReference, KnownValues) {
  // [[3, 1], [1, 3]]: tables (4,0),(3,1),(2,2),(1,3),(0,4) of row 0 with probabilities
  // 1, 16, 36, 16, 1 over 70; those not above 16/70 sum to 34/70.
  EXPECT_NEAR(fisher_exact_p({3, 1}, {1, 3}), 34.0 / 70.0, 1e-12);
  EXPECT_NEAR(fisher_exact_p({5, 0}, {0, 5}), 2.0 / 252.0, 1e-12);
}

struct ExactRun {
  std::string result;
  std::string log;
  std::string err;
};

std::string project_text(const std::string& project) {
  return zeltest::read_file(fs::path(ZEL_TEST_DATA_DIR) / "comparisons" / project);
}

ExactRun run_exact_test_on(const std::string& project_text, const std::string& extra_settings) {
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "p.zep", project_text);
  std::ofstream(dir.path() / "zel_run.zes") << "TaskNumber=8192\nXMLOutput=0\nNumPermutPopDiff=100000\n"
                                               "NumDememoPopDiff=1000\nPrintHistoPopDiff=0\n"
                                            << extra_settings;
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n";
  const zeltest::RunResult run = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  return {zeltest::read_file(dir.path() / "p.res" / "p.htm"),
          zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt"), run.err};
}

ExactRun run_exact_test(const std::string& project, const std::string& extra_settings) {
  return run_exact_test_on(project_text(project), extra_settings);
}

// The global P value and the P value of pair 2-1 of a section of two samples.
std::pair<double, double> two_sample_p_values(const std::string& result) {
  const std::string global = "Exact P value = ";
  const auto g = result.find(global);
  const std::string pair = "Non-differentiation exact P values :\n\n" + std::string(16, ' ') + "1\n\n           2";
  const auto p = result.find(pair);
  if (g == std::string::npos || p == std::string::npos) return {-2.0, -2.0};
  // A P of no hit, written as its bound "<0.00001", reads as that bound.
  const auto value = [](std::string cell) {
    cell.erase(0, cell.find_first_not_of(' '));
    return std::stod(cell.starts_with('<') ? cell.substr(1) : cell);
  };
  return {value(result.substr(g + global.size(), 8)), value(result.substr(p + pair.size(), 10))};
}

int lines_with(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

// Sample a: 40 individuals, genotypes 1/1, 1/2 and 2/2 at locus 1 (10, 15, 15), all 5/5
// at locus 2. Sample b: the same 40, but 10 of the 1/2 untyped at locus 2 ("? ?"): 20
// of 160 gene copies (0.125) missing there. With a level of 0.2 locus 2 is kept and the
// 10 are left out: complete cases [[10, 15, 15], [10, 5, 15]] (Fisher P 0.19167). At
// the default level 0.05 locus 2 is left out and nobody: [[10, 15, 15], [10, 15, 15]].
// Counting "untyped" as a genotype of its own would give P about 0.001.
TEST(ExactDifferentiationMissingData, GenotypesAreCompleteCasesOverTheKeptLoci) {
  struct Case {
    const char* settings;
    std::vector<int> b_row;
    const char* loci_line;
    const char* b_line;
  };
  const Case cases[] = {
      {"AllowedLevelOfMissingData=0.2\n", {10, 5, 15},
       "Loci left out (more missing data than the allowed level of 0.2): none",
       "Sample b: 10 of 40 individuals left out (missing data at a locus kept)\n"},
      {"", {10, 15, 15}, "Loci left out (more missing data than the allowed level of 0.05): 2",
       "Sample b: 0 of 40 individuals left out (missing data at a locus kept)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const ExactRun run = run_exact_test("exact_missing_genotypes.zep", c.settings);
    const double expected = fisher_exact_p({10, 15, 15}, c.b_row);
    const auto [global, pair] = two_sample_p_values(run.result);
    EXPECT_NEAR(global, expected, 0.03) << run.result;
    EXPECT_NEAR(pair, expected, 0.03) << run.result;
    const std::string block = std::string("  2\tb\n\n") + c.loci_line +
                              "\nSample a: 0 of 40 individuals left out (missing data at a locus kept)\n" + c.b_line +
                              "\n\n" + std::string(74, '-') + "\nGlobal test";
    EXPECT_NE(run.result.find(block), std::string::npos) << run.result;
    // The log says it once; no warning on genotypes that repeat.
    EXPECT_EQ(lines_with(run.log, "left out"), 1) << run.log;
    EXPECT_NE(run.log.find(std::string("Exact test of differentiation: ") + c.loci_line + "; "), std::string::npos)
        << run.log;
    EXPECT_EQ(run.result.find("WARNING"), std::string::npos);
  }
}

// Haplotypes: sample a holds 20 h1 (ACGTACGTAC) and 20 h2 (TCGTACGTAA); sample b 10 h1,
// 10 h3 = h1 untyped at site 10 (ACGTACGTA?) and 20 h2. Site 10 misses 10 of 80 copies
// (0.125). Whether the site is kept (level 0.2) or not (0.05), and whether h3 holds
// '?' or 'N' there, the columns are h1, h2 and h3: [[20, 20, 0], [10, 20, 10]], no
// gene copy is left out.
TEST(ExactDifferentiationMissingData, HaplotypeColumnsAreTheDefinitionsWhateverIsMissing) {
  struct Case {
    const char* settings;
    char site_10_of_h3;
  };
  const double expected = fisher_exact_p({20, 20, 0}, {10, 20, 10});
  for (const Case c : {Case{"AllowedLevelOfMissingData=0.2\n", '?'}, Case{"", '?'}, Case{"", 'N'}}) {
    SCOPED_TRACE(std::string(c.settings) + c.site_10_of_h3);
    std::string project = project_text("exact_missing_haplotypes.zep");
    project[project.find("ACGTACGTA?") + 9] = c.site_10_of_h3;
    const ExactRun run = run_exact_test_on(project, c.settings);
    const auto [global, pair] = two_sample_p_values(run.result);
    EXPECT_NEAR(global, expected, 0.03) << run.result;
    EXPECT_NEAR(pair, expected, 0.03) << run.result;
    EXPECT_EQ(run.result.find("left out"), std::string::npos) << run.result;
    EXPECT_EQ(run.log.find("left out"), std::string::npos) << run.log;
    EXPECT_EQ(run.result.find("WARNING: all"), std::string::npos) << run.result;
  }
}

// One line per sequence, two sites of which have '?': pop1 AAAAT, AAAA?, AAAAT, CAAAT,
// pop2 AAAAT, CAAA?, CAAAT, CAAAT. Each line is a haplotype of its own: every table
// holds each of the eight once and is as probable as any other, so every P value is 1,
// and the section, the log and standard error say why. With identical sequences made
// one haplotype the table is [[3, 1], [1, 3]] (the '?' of a2 and b2 joins the sequences
// that match them), Fisher's P 34/70, and there is nothing to warn of.
TEST(ExactDifferentiationMissingData, AllHaplotypesDistinctIsWarned) {
  const std::string warning = "WARNING: all haplotypes are different";
  const std::string hint = "InferHaplotypeDefinitionFromDistanceMatrix=1 makes identical sequences";
  const ExactRun run = run_exact_test("exact_one_line_per_sequence.zep", "");
  const auto [global, pair] = two_sample_p_values(run.result);
  EXPECT_EQ(global, 1.0) << run.result;
  EXPECT_EQ(pair, 1.0) << run.result;
  const auto at = run.result.find("\n" + warning);
  ASSERT_NE(at, std::string::npos) << run.result;
  EXPECT_LT(at, run.result.find("Global test"));
  const std::string line = run.result.substr(at + 1, run.result.find('\n', at + 1) - at - 1);
  EXPECT_NE(line.find("cannot show differentiation"), std::string::npos) << line;
  EXPECT_NE(line.find(hint), std::string::npos) << line;
  EXPECT_EQ(lines_with(run.log, warning), 1) << run.log;
  EXPECT_NE(run.err.find("all haplotypes are different"), std::string::npos) << run.err;
  EXPECT_EQ(run.result.find("left out"), std::string::npos) << run.result;

  const ExactRun merged =
      run_exact_test("exact_one_line_per_sequence.zep", "InferHaplotypeDefinitionFromDistanceMatrix=1\n");
  const auto [merged_global, merged_pair] = two_sample_p_values(merged.result);
  EXPECT_NEAR(merged_global, fisher_exact_p({3, 1}, {1, 3}), 0.03) << merged.result;
  EXPECT_NEAR(merged_pair, 34.0 / 70.0, 0.03) << merged.result;
  EXPECT_EQ(merged.result.find("WARNING: all"), std::string::npos) << merged.result;
  EXPECT_EQ(merged.err.find("all haplotypes are different"), std::string::npos) << merged.err;
}

// Six individuals of three microsatellite loci, no two of the same multi-locus genotype:
// every table of the margins is as probable as the observed one, every P value is 1.
TEST(ExactDifferentiationMissingData, AllGenotypesDistinctIsWarned) {
  const ExactRun run = run_exact_test("exact_distinct_genotypes.zep", "");
  const auto [global, pair] = two_sample_p_values(run.result);
  EXPECT_EQ(global, 1.0);
  EXPECT_EQ(pair, 1.0);
  const std::string warning = "WARNING: all multi-locus genotypes are different";
  const auto at = run.result.find("\n" + warning);
  ASSERT_NE(at, std::string::npos) << run.result;
  EXPECT_LT(at, run.result.find("Global test"));
  const std::string line = run.result.substr(at + 1, run.result.find('\n', at + 1) - at - 1);
  EXPECT_NE(line.find("cannot show differentiation"), std::string::npos) << line;
  EXPECT_NE(line.find("fewer loci (one locus) gives a test per locus"), std::string::npos) << line;
  EXPECT_EQ(lines_with(run.log, warning), 1) << run.log;
  EXPECT_NE(run.err.find("all multi-locus genotypes are different"), std::string::npos) << run.err;
  // Nothing is missing: no lines on data left out.
  EXPECT_EQ(run.result.find("left out"), std::string::npos);
}

// [[50, 0], [0, 50]] has probability 1 / C(100, 50): once the chain leaves it, it
// comes back to it (or to its mirror) with a chance far below one in 10^20, so every
// batch counts nothing. With the default precision 0 the global test stops once its
// s.d. is 0, after three batches of 10000 steps; the pair test runs all its steps. A P
// of no hit is said as below 1 / steps, rounded up (1 / 30000 = 0.0000333), never as
// 0 +- 0.
TEST(ExactDifferentiationRun, DefaultPrecisionStopsTheGlobalChainOfPZero) {
  const ExactRun run = run_exact_test("exact_fixed_difference.zep", "");
  EXPECT_NE(run.result.find("Exact P value = <0.00004  (30000 Markov steps done)"), std::string::npos)
      << run.result;
  EXPECT_NE(run.result.find("Markov chain length : 100000 steps)"), std::string::npos);
  const std::string pair = "Non-differentiation exact P values :\n\n" + std::string(16, ' ') + "1\n\n           2";
  EXPECT_NE(run.result.find(pair + "  <0.00001        \n"), std::string::npos) << run.result;
  EXPECT_EQ(run.result.find("0.00000+-"), std::string::npos) << run.result;
}

// The bound of a P of no hit: 1 / steps rounded up, at the fifth decimal or the first
// that shows it.
TEST(ExactDifferentiationRun, BoundOfAPWithoutHit) {
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {100000, "<0.00001"}, {30000, "<0.00004"},    {20000, "<0.00005"},
      {6000, "<0.00017"},   {1000000, "<0.000001"}, {3000000, "<0.0000004"}};
  for (const auto& [steps, text] : cases) EXPECT_EQ(below_one_in(steps), text) << steps;
}

}  // namespace

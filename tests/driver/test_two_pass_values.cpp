#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Two DNA samples of two gene copies, one group: pop1 {AAAA, CAAA}, pop2 {AAAA, ACAA}.
const char* const two_samples_project = R"([Profile]
  Title="two samples, one group"
  NbSamples=2
  DataType=DNA
  GenotypicData=0
  LocusSeparator=NONE
  MissingData='?'
[Data]
  [[Samples]]
    SampleName="pop1"
    SampleSize=2
    SampleData={
      h1 1 AAAA
      h2 1 CAAA
    }
    SampleName="pop2"
    SampleSize=2
    SampleData={
      h1 1 AAAA
      h3 1 ACAA
    }
  [[Structure]]
    StructureName="one group"
    NbGroups=1
    Group={
      "pop1"
      "pop2"
    }
)";

// The summary line of one run of `project` with `definitions` as "ssdefs.txt": each
// value as written, by column name.
std::map<std::string, std::string> run_line(const std::string& project, const std::string& settings,
                                            const std::string& definitions) {
  zeltest::TempDir dir;
  write(dir.path() / "p.zep", project);
  write(dir.path() / "zel_run.zes", settings);
  write(dir.path() / "ssdefs.txt", definitions);
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(zeltest::read_file(dir.path() / "out.txt"));
  std::string header, values;
  std::getline(lines, header);
  std::getline(lines, values);
  std::istringstream h(header), v(values);
  std::map<std::string, std::string> out;
  std::string name, value;
  while (std::getline(h, name, '\t') && std::getline(v, value, '\t')) out[name] = value;
  return out;
}

double number(const std::map<std::string, std::string>& line, const std::string& column) {
  const auto at = line.find(column);
  if (at == line.end()) {
    ADD_FAILURE() << "no column " << column;
    return -1.0;
  }
  return std::stod(at->second);
}

// The columns of the population pass: those without the group pass's prefix.
std::map<std::string, std::string> population_columns(const std::map<std::string, std::string>& line) {
  std::map<std::string, std::string> out;
  for (const auto& [name, value] : line)
    if (name.rfind("gr_", 0) != 0) out.emplace(name, value);
  return out;
}

// Sites 1 and 2 each hold 3 copies of A and 1 other base among the 4 gene copies of the
// project: 4/3 (1 - 9/16 - 1/16) = 0.5 each, sites 3 and 4 are monomorphic and stay out
// of the mean; the one pooled group holds the same 4 copies.
TEST(TwoPassValues, TotalDiversityCountsEveryGeneCopyOnceWithBothLevels) {
  const std::string settings = "TaskNumber=1\nXMLOutput=0\n";
  const auto both = run_line(two_samples_project, settings, "POP_LEVEL GROUP_LEVEL TOT_H\n");
  EXPECT_DOUBLE_EQ(number(both, "gr_tot_H"), 0.5);
  EXPECT_DOUBLE_EQ(number(both, "tot_H"), 0.5);
  EXPECT_DOUBLE_EQ(number(run_line(two_samples_project, settings, "POP_LEVEL TOT_H\n"), "tot_H"), 0.5);
}

// Whatever the group pass computed before it, the population pass writes the same
// columns with the same values (besides the fixation indices whose columns a group pass
// opens): on the DNA toy with every within-sample family, the
// fixation indices and the pairwise values, and on the microsatellite example
// (genotypes of unknown phase in two groups).
TEST(TwoPassValues, PopulationColumnsDoNotDependOnTheGroupPass) {
  const std::string every_keyword =
      "ALL_K ALLSD_K MEAN_K SD_K TOT_K ALL_H ALLSD_H MEAN_H SD_H TOT_H ALL_S PRIVATE_S MEAN_S SD_S TOT_S\n"
      "ALL_TAJIMAD MEAN_TAJIMAD SD_TAJIMAD ALL_FUFS MEAN_FUFS SD_FUFS ALL_PI MEAN_PI SD_PI\n"
      "ALL_GW ALLSD_GW MEAN_GW SD_GW TOT_GW ALL_NGW ALLSD_NGW MEAN_NGW SD_NGW\n"
      "ALL_RANGE ALLSD_RANGE MEAN_RANGE SD_RANGE TOT_RANGE\n"
      "GLOBAL_FSTAT PAIRWISE_FST PAIRWISE_PI PAIRWISE_DMUSQR\n";
  struct Case {
    const char* name;
    std::string project;
    std::string settings;
  };
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples" / "microsat";
  const std::vector<Case> cases = {
      {"DNA", two_samples_project,
       "TaskNumber=17987\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nNumPermutationsFST=0\n"},
      {"microsatellites", zeltest::read_file(examples / "microsat.zep"), zeltest::read_file(examples / "zel_run.zes")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto alone = run_line(c.project, c.settings, "POP_LEVEL\n" + every_keyword);
    const auto both = run_line(c.project, c.settings, "POP_LEVEL GROUP_LEVEL\n" + every_keyword);
    EXPECT_GT(alone.size(), 10u);
    EXPECT_GT(both.size(), alone.size());
    for (const auto& [name, value] : population_columns(both)) {
      const auto own = alone.find(name);
      // A fixation index that only the group pass computes keeps its column, as 0.
      if (own == alone.end() && (name == "FST" || name == "FCT" || name == "FSC")) {
        EXPECT_EQ(value, "0") << name;
        continue;
      }
      ASSERT_NE(own, alone.end()) << name;
      EXPECT_EQ(value, own->second) << name;
    }
    for (const auto& [name, value] : alone) EXPECT_TRUE(both.count(name)) << name;
  }
}

// Allele-count data: haplotypes named by id only, counted per sample. A {h1 3, h2 1},
// B {h1 1, h2 1, h3 2} form group 1; C {h2 2, h3 2}, D {h1 1, h3 3} group 2.
const char* const count_samples_project = R"([Profile]
  Title="four allele-count samples in two groups"
  NbSamples=4
  DataType=FREQUENCY
  GenotypicData=0
  Frequency=ABS
[Data]
  [[HaplotypeDefinition]]
    HaplListName="list1"
    HaplList={
      h1
      h2
      h3
    }
  [[Samples]]
    SampleName="A"
    SampleSize=4
    SampleData={
      h1 3
      h2 1
    }
    SampleName="B"
    SampleSize=4
    SampleData={
      h1 1
      h2 1
      h3 2
    }
    SampleName="C"
    SampleSize=4
    SampleData={
      h2 2
      h3 2
    }
    SampleName="D"
    SampleSize=4
    SampleData={
      h1 1
      h3 3
    }
  [[Structure]]
    StructureName="two groups"
    NbGroups=2
    Group={
      "A"
      "B"
    }
    Group={
      "C"
      "D"
    }
)";

using Counts = std::vector<double>;  // gene copies of each haplotype

// Nei's gene diversity n / (n - 1) (1 - sum p^2).
double gene_diversity(const Counts& c) {
  double n = 0.0, sq = 0.0;
  for (double x : c) {
    n += x;
    sq += x * x;
  }
  return n / (n - 1.0) * (1.0 - sq / (n * n));
}

// AMOVA FST of samples in one group when every two haplotypes differ by one: a sample of n copies has
// (n^2 - sum c^2) / 2 differing pairs and a sum of squares of that over n; variance
// components from the mean squares with n0 = (N - sum n^2 / N) / (P - 1).
double amova_fst(const std::vector<Counts>& samples) {
  const double P = static_cast<double>(samples.size());
  double N = 0.0, sum_n2 = 0.0, ssd_within = 0.0;
  Counts pooled(samples[0].size(), 0.0);
  for (const Counts& c : samples) {
    double n = 0.0, sq = 0.0;
    for (std::size_t k = 0; k < c.size(); ++k) {
      n += c[k];
      sq += c[k] * c[k];
      pooled[k] += c[k];
    }
    N += n;
    sum_n2 += n * n;
    ssd_within += (n * n - sq) / (2.0 * n);
  }
  double sq_pooled = 0.0;
  for (double x : pooled) sq_pooled += x * x;
  const double ssd_total = (N * N - sq_pooled) / (2.0 * N);
  const double ms_among = (ssd_total - ssd_within) / (P - 1.0);
  const double ms_within = ssd_within / (N - P);
  const double n0 = (N - sum_n2 / N) / (P - 1.0);
  const double among = (ms_among - ms_within) / n0;
  return among / (among + ms_within);
}

// The group pass pools the samples of each group by adding their counts haplotype by
// haplotype: group 1 holds h1 4, h2 2, h3 2 and group 2 h1 1, h2 2, h3 5. The total
// diversity at both levels is that of all 16 copies: h1 5, h2 4, h3 7.
TEST(TwoPassValues, AlleleCountSamplesPoolByHaplotypeInGroups) {
  const auto line = run_line(count_samples_project,
                             "TaskNumber=1539\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n"
                             "NumPermutationsFST=0\nPrintMissIntermatchs=1\n",
                             "POP_LEVEL GROUP_LEVEL\nALL_K ALL_H TOT_H GLOBAL_FSTAT PAIRWISE_PI\n");
  const Counts group1 = {4, 2, 2}, group2 = {1, 2, 5}, all = {5, 4, 7};
  const std::vector<std::pair<std::string, double>> expected = {
      {"gr_K_1", 3},
      {"gr_K_2", 3},
      {"gr_H_1", gene_diversity(group1)},  // 5/7
      {"gr_H_2", gene_diversity(group2)},  // 17/28
      {"gr_tot_H", gene_diversity(all)},   // 83/120
      {"gr_FST", amova_fst({group1, group2})},
      // Every two haplotypes differ by one: PiXY = 1 - sum of p1 p2 = 1 - 18/64.
      {"gr_PI_2_1", 1.0 - (4.0 * 1 + 2.0 * 2 + 2.0 * 5) / 64.0},
      {"PI_2_1", 1.0 - (3.0 * 1 + 1.0 * 1) / 16.0},
      {"K_1", 2},
      {"K_2", 3},
      {"K_3", 2},
      {"K_4", 2},
      {"H_2", gene_diversity({1, 1, 2})},  // 5/6
      {"tot_H", gene_diversity(all)},
  };
  for (const auto& [column, value] : expected) EXPECT_NEAR(number(line, column), value, 1e-5) << column;
}

}  // namespace

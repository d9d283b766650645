#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Fu's Fs of k alleles among 4 copies at theta: ln(S' / (1 - S')) with S' = P(K >= k)
// from Ewens' distribution, P(K = j) = |s(4, j)| theta^j / (theta (theta+1) (theta+2)
// (theta+3)); the unsigned Stirling numbers of the first kind of 4 are 6, 11, 6, 1.
double fu_fs_of_four(int k, double theta) {
  const double stirling[] = {0, 6, 11, 6, 1};
  const double rising = theta * (theta + 1) * (theta + 2) * (theta + 3);
  double s = 0.0;
  for (int j = k; j <= 4; ++j) s += stirling[j] * std::pow(theta, j) / rising;
  return std::log(s / (1 - s));
}

// The summary line's six significant digits.
std::string six_digits(double v) {
  std::ostringstream os;
  os.precision(6);
  os << v;
  return os.str();
}

// The rows of the "Haplotype frequencies in populations" table of a one-sample result
// file: the counts, in order.
std::vector<int> class_counts(const std::string& result) {
  std::vector<int> counts;
  std::size_t at = result.find("Haplotype frequencies in populations");
  const std::size_t end = result.find("Relative frequencies", at);
  if (at == std::string::npos || end == std::string::npos) return counts;
  std::istringstream rows(result.substr(at, end - at));
  std::string line;
  while (std::getline(rows, line)) {
    std::istringstream words(line);
    std::string id;
    int count = 0;
    if (words >> id >> count && id.find_first_of("-(=") == std::string::npos) counts.push_back(count);
  }
  return counts;
}

// One-line-per-sequence samples of four copies under InferHaplotypeDefinitionFromDistanceMatrix=1:
// K, H, Fs, the Ewens-Watterson test and the frequency table all count the one merged
// list, whose counts add up to the sample size.
TEST(MergedHaplotypes, EveryCountingStatisticReadsTheOneMergedList) {
  struct Case {
    const char* name;
    const char* sequences;   // four lines "id 1 sequence"
    const char* missing;     // AllowedLevelOfMissingData
    std::vector<int> counts; // the merged list
    double pi;
  };
  const Case cases[] = {
      // 'N' is a character of its own in the merge: c stays apart from a and b.
      {"N", "a 1 ACGTACGTAC\nb 1 ACGTACGTAC\nc 1 ACGTNCGTAC\nd 1 ACGTACGTAG\n", "0.05", {2, 1, 1}, 0.5},
      // The '?' site has too much missing data for the distances, not for the merge,
      // which compares every site: a and c differ there, b could be either and stays
      // apart. Pi leaves the site out: d differs from the others at the last site, 3/6.
      {"? on a site left out", "a 1 ACGTACGTAC\nb 1 ACGT?CGTAC\nc 1 ACGTTCGTAC\nd 1 ACGTACGTAG\n", "0.05",
       {1, 1, 1, 1}, 0.5},
      // a joins b, whose base stands where a has '?', whichever line comes first: the
      // sample is ACGTA and TCGCA twice each, and Pi counts the 4 pairs across, 2 sites
      // each: 8/6.
      {"? on the first line", "a 1 ACG?A\nb 1 ACGTA\nc 1 TCGCA\nd 1 TCGCA\n", "0.05", {2, 2}, 8.0 / 6},
      {"? on a later line", "b 1 ACGTA\na 1 ACG?A\nc 1 TCGCA\nd 1 TCGCA\n", "0.05", {2, 2}, 8.0 / 6},
      // The '?' site is kept: b is at distance 0 from a and from c, which differ; b
      // could be either and stays a haplotype of its own. Pi over the 6 pairs, '?'
      // differing from no base: a-c, a-d, b-d differ by 1, c-d by 2: 5/6.
      {"? kept", "a 1 ACGTACGTAC\nb 1 ACGT?CGTAC\nc 1 ACGTTCGTAC\nd 1 ACGTACGTAG\n", "0.3", {1, 1, 1, 1}, 5.0 / 6},
      // c is at distance 0 from a, b and d; b differs from a and d at site 10. a and d
      // are the same sequence and become one haplotype; c, which could be a or b, stays
      // apart: a (with d), b, c, 3 haplotypes, H = 4/3 (1 - 6/16) = 0.833333, and the
      // frequency table lists those 3. Pi: the a-b pairs (2 of the 6) differ by 1: 2/6.
      {"? matching two haplotypes", "a 1 ACGTACGTAC\nb 1 ACGTACGTAA\nc 1 ACGTACGTA?\nd 1 ACGTACGTAC\n", "0.3",
       {2, 1, 1}, 2.0 / 6},
      // The same sequences as a, d, b, c: the same haplotypes.
      {"? in another order", "a 1 ACGTACGTAC\nd 1 ACGTACGTAC\nb 1 ACGTACGTAA\nc 1 ACGTACGTA?\n", "0.3",
       {2, 1, 1}, 2.0 / 6},
  };
  for (const Case& c : cases) {
    zeltest::TempDir dir;
    std::ofstream(dir.path() / "p.zep")
        << "[Profile]\n  Title=\"merge\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n"
           "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n"
           "    SampleSize=4\n    SampleData={\n"
        << c.sequences << "    }\n";
    std::ofstream(dir.path() / "zel_run.zes")
        << "XMLOutput=0\nTaskNumber=16515\nInferHaplotypeDefinitionFromDistanceMatrix=1\n"
           "NumIterationsNeutralityTests=100\nNumSimulFuTest=10\nAllowedLevelOfMissingData="
        << c.missing << "\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K ALL_H ALL_PI ALL_FUFS\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << c.name << r.err;

    const int k = static_cast<int>(c.counts.size());
    double squares = 0.0;
    for (int n : c.counts) squares += n * n;
    const double h = 4.0 / 3.0 * (1.0 - squares / 16.0);
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              "K_1\tH_1\tFS_1\tPi_1\t\n" + std::to_string(k) + "\t" + six_digits(h) + "\t" +
                  six_digits(fu_fs_of_four(k, c.pi)) + "\t" + six_digits(c.pi) + "\t\n")
        << c.name;
    const std::string result = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    EXPECT_EQ(class_counts(result), c.counts) << c.name;
    EXPECT_NE(result.find("Actual No. of # alleles  (k) :           " + std::to_string(k)), std::string::npos)
        << c.name;
    if (k == 4) {
      // Four haplotypes of four copies: the Ewens-Watterson test has nothing to test.
      EXPECT_NE(result.find("The test is impossible because all gene copies are different"), std::string::npos)
          << c.name;
      continue;
    }
    EXPECT_NE(result.find("No. of different haplotypes in sample  :           " + std::to_string(k)),
              std::string::npos)
        << c.name;
    EXPECT_NE(result.find("     Total   1.0000000          4.0000"), std::string::npos) << c.name;
  }
}

// A two-sample project of one line per sequence, run with the merge key and `settings`;
// the summary values by column.
std::map<std::string, double> merged_run(const std::string& pop1, const std::string& pop2, const std::string& settings,
                                         const std::string& ssdefs) {
  zeltest::TempDir dir;
  const auto sample = [](const char* name, const std::string& lines) {
    return std::string("    SampleName=\"") + name + "\"\n    SampleSize=" +
           std::to_string(std::count(lines.begin(), lines.end(), '\n')) + "\n    SampleData={\n" + lines + "    }\n";
  };
  std::ofstream(dir.path() / "p.zep")
      << "[Profile]\n  Title=\"merge\"\n  NbSamples=2\n  GenotypicData=0\n  DataType=DNA\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
      << sample("pop1", pop1) << sample("pop2", pop2)
      << "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"pop1\"\n      \"pop2\"\n    }\n";
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nInferHaplotypeDefinitionFromDistanceMatrix=1\n" << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\n" << ssdefs << "\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return zeltest::summary_values(dir.path() / "out.txt");
}

// pop1 holds AAAAT three times (once as AAAA?) and CAAAT once, pop2 AAAAT once and
// CAAAT three times (once as CAAA?), each copy on a line of its own. Merged over all
// samples there are two haplotypes; FST of the counts [[3, 1], [1, 3]] with distance 1
// between them, by hand: within SSD 0.75 + 0.75, total SSD 16 pairs apart / 8 = 2,
// sigma_w 1.5 / 6 = 0.25, n0 = 4, sigma_a (0.5 - 0.25) / 4 = 0.0625, FST 0.0625 /
// 0.3125 = 0.2. The conventional FST reads the haplotypes, the distance FST their
// sequences: both 0.2.
TEST(MergedHaplotypes, AClassIsOneHaplotypeOverAllSamples) {
  for (const char* conventional : {"0", "1"}) {
    SCOPED_TRACE(conventional);
    const auto values = merged_run("      a1 1 AAAAT\n      a2 1 AAAA?\n      a3 1 AAAAT\n      a4 1 CAAAT\n",
                                   "      b1 1 AAAAT\n      b2 1 CAAA?\n      b3 1 CAAAT\n      b4 1 CAAAT\n",
                                   std::string("TaskNumber=1025\nComputePairwiseFST=1\nPrintFstVals=1\n"
                                               "NumPermutationsFST=0\nComputeConventionalFST=") +
                                       conventional + "\n",
                                   "ALL_K PAIRWISE_FST");
    ASSERT_TRUE(values.count("FST_2_1")) << conventional;
    EXPECT_NEAR(values.at("FST_2_1"), 0.2, 1e-6);
    EXPECT_EQ(values.at("K_1"), 2);
    EXPECT_EQ(values.at("K_2"), 2);
  }
}

// Genotypes of known phase: pop1 holds the gametes AA, A?, AA, BB, pop2 BB, BB, A?, BB;
// merged, A? is of the class of AA. The conventional FST counts the classes, as K does:
// pop1 {AA x3, BB}, pop2 {AA, BB x3}, 0.2 by hand as above (the two texts AA and A? kept
// apart would give 0.111111), the AMOVA over all loci and the pairwise FST alike.
TEST(MergedHaplotypes, TheConventionalFstOfGenotypesCountsTheClasses) {
  zeltest::TempDir dir;
  fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "merge_class_genotypes.zep", dir.path() / "p.zep");
  std::ofstream(dir.path() / "zel_run.zes")
      << "TaskNumber=1537\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputeConventionalFST=1\n"
         "InferHaplotypeDefinitionFromDistanceMatrix=1\nComputePairwiseFST=1\nPrintFstVals=1\nNumPermutationsFST=0\n";
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K GLOBAL_FSTAT PAIRWISE_FST\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto values = zeltest::summary_values(dir.path() / "out.txt");
  ASSERT_TRUE(values.count("FST") && values.count("FST_2_1")) << zeltest::read_file(dir.path() / "out.txt");
  EXPECT_NEAR(values.at("FST"), 0.2, 1e-6);
  EXPECT_NEAR(values.at("FST_2_1"), 0.2, 1e-6);
  EXPECT_EQ(values.at("K_1"), 2);
}

// The same genotypes: tot_H pools the gene copies locus by locus. Merged, the two A?
// copies carry the A of their class, so both loci hold A x4 and B x4 of 8 copies,
// H = (1 - 1/2) 8/7 = 4/7 each. Without the merge locus 2 holds A x2 and B x4 of 6
// typed copies, H = (1 - 5/9) 6/5 = 8/15, and the mean over the loci is 58/105. The
// group pass's pooled sample holds the genotypes as read (its gr_H_1 counts AA, A? and
// BB apart): its gr_tot_H is 58/105 with either key.
TEST(MergedHaplotypes, TotalHeterozygosityOfGenotypesReadsTheMergedCopies) {
  for (const auto& [merge, tot_h] : {std::pair{"1", 4.0 / 7}, std::pair{"0", 58.0 / 105}}) {
    SCOPED_TRACE(merge);
    zeltest::TempDir dir;
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "driver" / "merge_class_genotypes.zep", dir.path() / "p.zep");
    std::ofstream(dir.path() / "zel_run.zes")
        << "TaskNumber=1\nXMLOutput=0\nInferHaplotypeDefinitionFromDistanceMatrix=" << merge << "\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL GROUP_LEVEL\nTOT_H\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"),
              "gr_tot_H\ttot_H\t\n" + six_digits(58.0 / 105) + "\t" + six_digits(tot_h) + "\t\n");
  }
}

// At the allowed level 0, the '?' of pop2 at site 4 has the distances leave that site
// out, but the merge compares it: pop1's AAAAA and the two AAACA stay two haplotypes
// (K 2, S 1, Pi 2 pairs of 3 differing by one site: 2/3), and pop2's AAA?A, which could
// be either, stays apart from its two AAAAA.
TEST(MergedHaplotypes, SequencesJoinOnlyWhenEverySiteMatches) {
  const auto values = merged_run("      p1 1 AAAAA\n      p2 1 AAACA\n      p3 1 AAACA\n",
                                 "      q1 1 AAA?A\n      q2 1 AAAAA\n      q3 1 AAAAA\n",
                                 "TaskNumber=3\nAllowedLevelOfMissingData=0\n", "ALL_K ALL_S ALL_PI");
  ASSERT_TRUE(values.count("Pi_1"));
  EXPECT_EQ(values.at("K_1"), 2);
  EXPECT_EQ(values.at("S_1"), 1);
  EXPECT_NEAR(values.at("Pi_1"), 2.0 / 3, 1e-5);
  EXPECT_EQ(values.at("K_2"), 2);
}

// Two samples of three copies of two loci, one line per copy, of RFLP sites or STANDARD
// or MICROSAT alleles: x and y differ at the second locus, q is missing there (it could
// be x or y). Conventional F-statistics count
// haplotypes: without the merge key every line is a haplotype of its own, with it every
// class of the merge; any two haplotypes are 1 apart, whatever their alleles. By hand,
// 6 copies, n0 = 3, d.f. 1 and 4:
// - {x, x, x} | {y, y, y}: all six lines apart: total SSD 15 pairs / 6, within 2 x 3 / 3,
//   sigma_w 2 / 4, sigma_a (0.5 - 0.5) / 3 = 0: FST 0. Merged, x x3 and y x3: within 0,
//   among 9 / 6, FST 1.
// - {x, x, q} | {y, y, y}: without the key FST 0 again. Merged, q stays apart: within pop1 2 pairs apart / 3, total 11 / 6, among 7 / 6, sigma_w 1 / 6,
//   sigma_a (7 / 6 - 1 / 6) / 3 = 1 / 3: FST (1 / 3) / (1 / 2) = 2 / 3.
TEST(MergedHaplotypes, ConventionalFstCountsNamesOrMergeClassesOfEveryDataType) {
  struct Type {
    const char* name;
    const char* separator;
    const char* x;
    const char* y;
    const char* q;
  };
  const Type types[] = {{"RFLP", "NONE", "01", "00", "0?"},
                        {"STANDARD", "WHITESPACE", "A C", "A D", "A ?"},
                        {"MICROSAT", "WHITESPACE", "100 200", "100 202", "100 ?"}};
  struct Case {
    bool with_missing;
    const char* merge;
    double fst;
  };
  const Case cases[] = {{false, "0", 0.0}, {false, "1", 1.0}, {true, "0", 0.0}, {true, "1", 2.0 / 3}};
  for (const Type& t : types) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.name) + (c.with_missing ? " with q" : "") + " merge " + c.merge);
      zeltest::TempDir dir;
      std::string pop1, pop2;
      for (int i = 1; i <= 3; ++i) {
        pop1 += "      a" + std::to_string(i) + " 1 " + (c.with_missing && i == 3 ? t.q : t.x) + "\n";
        pop2 += "      b" + std::to_string(i) + " 1 " + t.y + "\n";
      }
      std::ofstream(dir.path() / "p.zep")
          << "[Profile]\n  Title=\"conventional\"\n  NbSamples=2\n  GenotypicData=0\n  DataType=" << t.name
          << "\n  LocusSeparator=" << t.separator << "\n  MissingData='?'\n[Data]\n  [[Samples]]\n"
          << "    SampleName=\"pop1\"\n    SampleSize=3\n    SampleData={\n" << pop1 << "    }\n"
          << "    SampleName=\"pop2\"\n    SampleSize=3\n    SampleData={\n" << pop2 << "    }\n";
      std::ofstream(dir.path() / "zel_run.zes")
          << "XMLOutput=0\nTaskNumber=1024\nComputePairwiseFST=1\nNumPermutationsFST=0\nComputeConventionalFST=1\nPrintFstVals=1\n"
             "AllowedLevelOfMissingData=0.5\nInferHaplotypeDefinitionFromDistanceMatrix="
          << c.merge << "\n";
      std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nPAIRWISE_FST\n";
      const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
      ASSERT_EQ(r.status, 0) << r.err;
      const auto values = zeltest::summary_values(dir.path() / "out.txt");
      ASSERT_TRUE(values.count("FST_2_1"));
      EXPECT_NEAR(values.at("FST_2_1"), c.fst, 1e-6);
    }
  }
}

}  // namespace

namespace {

// The summary file of a one-sample project of `lines` ("id count sequence" lines) run
// with `settings`: the column names (K, H, S, D, FS, Pi) and the values.
std::string summary_line(const std::string& lines, const std::string& settings) {
  zeltest::TempDir dir;
  int size = 0;
  std::istringstream in(lines);
  std::string id;
  int count = 0;
  std::string sequence;
  while (in >> id >> count >> sequence) size += count;
  std::ofstream(dir.path() / "p.zep")
      << "[Profile]\n  Title=\"lines\"\n  NbSamples=1\n  GenotypicData=0\n  DataType=DNA\n"
         "  LocusSeparator=NONE\n  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n"
         "    SampleSize="
      << size << "\n    SampleData={\n"
      << lines << "    }\n";
  std::ofstream(dir.path() / "zel_run.zes") << "XMLOutput=0\nTaskNumber=16455\nNumSimulFuTest=0\n"
                                               "ComputeTheta=15\n"
                                            << settings;
  std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nALL_K ALL_H ALL_S ALL_PI ALL_TAJIMAD ALL_FUFS\n";
  const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  return zeltest::read_file(dir.path() / "out.txt");
}

// The values of S, D and Pi in a summary file (the third, fourth and sixth columns).
std::vector<std::string> distance_columns(const std::string& summary) {
  std::istringstream values(summary.substr(summary.find('\n') + 1));
  std::vector<std::string> columns;
  std::string value;
  while (std::getline(values, value, '\t')) columns.push_back(value);
  if (columns.size() < 6) return columns;
  return {columns[2], columns[3], columns[5]};
}

}  // namespace

// Eleven copies of four sequences, written one line per copy (also with '?' at a site
// where all sequences agree) and written with counts. Under the merge key the lines
// become the counted list: the whole summary line is the same. Without it every line is
// a haplotype (K, H and Fs count them), and what reads the distances is the same: S,
// Tajima's D and Pi.
TEST(MergedHaplotypes, LinesAndCountsGiveOneSummary) {
  const char* const sequences[] = {"ACGTACGTACGTACGTACGT", "ACGTACGTACGTACGCACGA", "GCGTACGTAC-TACGTACGT",
                                   "ACTTACGTACGTACGAACGT"};
  const int order[] = {0, 1, 0, 2, 0, 1, 3, 0, 1, 2, 3};
  std::string lines, with_missing, counts;
  int k = 0;
  for (int s : order) {
    std::string seq = sequences[s];
    lines += "      l" + std::to_string(++k) + " 1 " + seq + "\n";
    if (k % 3 == 0) seq[5] = '?';
    with_missing += "      l" + std::to_string(k) + " 1 " + seq + "\n";
  }
  for (int s = 0; s < 4; ++s)
    counts += "      c" + std::to_string(s) + " " + std::to_string(std::count(std::begin(order), std::end(order), s)) +
              " " + sequences[s] + "\n";
  for (const char* method : {"DistanceMethod=0\n", "DistanceMethod=1\nGammaAValue=0.5\n", "DistanceMethod=5\n"}) {
    SCOPED_TRACE(method);
    const std::string merged = std::string(method) + "InferHaplotypeDefinitionFromDistanceMatrix=1\n";
    const std::string counted = summary_line(counts, merged);
    EXPECT_EQ(summary_line(lines, merged), counted);
    EXPECT_EQ(summary_line(with_missing, merged), counted);
    EXPECT_NE(counted.find("\n4\t"), std::string::npos) << counted;
    const std::string apart = std::string(method) + "InferHaplotypeDefinitionFromDistanceMatrix=0\n";
    const std::string by_line = summary_line(lines, apart);
    EXPECT_EQ(distance_columns(by_line), distance_columns(summary_line(counts, apart)));
    EXPECT_NE(by_line.find("\n11\t"), std::string::npos) << by_line;
  }
}

// Without the merge key a sequence written again under another name is a haplotype of its
// own, which the call says on standard error and in the log: two samples, where "x1" and
// "x2" repeat "a" (in another sample too) and "y1" repeats "b": 3 of 6 names, 3 distinct
// sequences. The same sequence under the same name in two samples is one name, and a
// project whose names all differ in sequence says nothing; nor does the call with the key.
TEST(MergedHaplotypes, SequencesRepeatedUnderOtherNamesAreSaid) {
  const std::string repeated =
      "[Profile]\n  Title=\"repeats\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
      "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=4\n    SampleData={\n"
      "      a 1 ACGTAC\n      x1 1 ACGTAC\n      b 1 ACGTAA\n      y1 1 ACGTAA\n    }\n"
      "    SampleName=\"s2\"\n    SampleSize=3\n    SampleData={\n      a 1 ACGTAC\n      x2 1 ACGTAC\n"
      "      c 1 TCGTAC\n    }\n";
  std::string distinct = repeated;
  for (const auto& [line, other] : {std::pair{"x1 1 ACGTAC", "x1 1 ACGTGC"}, std::pair{"y1 1 ACGTAA", "y1 1 ACGTTA"},
                                    std::pair{"x2 1 ACGTAC", "x2 1 GCGTAC"}}) {
    const std::size_t at = distinct.find(line);
    ASSERT_NE(at, std::string::npos);
    distinct.replace(at, std::string(line).size(), other);
  }
  const std::string said =
      "zelsumstat: \"p.zep\": WARNING: 3 sequences repeat another under a different name (3 distinct sequences "
      "under 6 names): each name is a haplotype of its own, so the number of haplotypes, the gene diversity and "
      "Fu's Fs count them apart; InferHaplotypeDefinitionFromDistanceMatrix=1 makes identical sequences one "
      "haplotype\n";
  struct Case {
    const std::string* project;
    const char* key;
    bool warned;
  };
  for (const Case& c : {Case{&repeated, "0", true}, Case{&distinct, "0", false}, Case{&repeated, "1", false}}) {
    SCOPED_TRACE(std::string(c.key) + (c.warned ? " warned" : " silent"));
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", *c.project);
    zeltest::write_text(dir.path() / "zel_run.zes",
                        std::string("TaskNumber=1\nXMLOutput=0\nInferHaplotypeDefinitionFromDistanceMatrix=") + c.key +
                            "\n");
    zeltest::write_text(dir.path() / "ssdefs.txt", "POP_LEVEL\nALL_K\n");
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(said) != std::string::npos, c.warned) << r.err;
    EXPECT_EQ(r.err.find("repeat another under a different name") != std::string::npos, c.warned) << r.err;
    const std::string log = zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt");
    EXPECT_EQ(log.find("3 sequences repeat another under a different name") != std::string::npos, c.warned);
  }
}

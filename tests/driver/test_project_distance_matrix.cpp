#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/project.h"
#include "driver/usable_loci_report.h"
#include "project/project_reader_fixture.h"
#include "support/run_binary.h"

namespace {

using zeltest::ProjectReaderTest;

// Three DNA haplotypes in two samples; `h1` is the first sequence.
std::string dna_project(const std::string& h1 = "ACGT") {
  return "[Profile]\nTitle=\"three haplotypes\"\nNbSamples=2\nDataType=DNA\nGenotypicData=0\n"
         "LocusSeparator=NONE\nMissingData='?'\n[Data]\n[[HaplotypeDefinition]]\nHaplListName=\"haps\"\n"
         "HaplList={\nh1 " + h1 + "\nh2 ACGA\nh3 TCGA\n}\n[[Samples]]\n"
         "SampleName=\"pop1\"\nSampleSize=3\nSampleData={\nh1 2\nh2 1\n}\n"
         "SampleName=\"pop2\"\nSampleSize=2\nSampleData={\nh3 2\n}\n";
}

// The project's distance matrix computed during a run: a result file and a result
// folder of the test's own.
class ProjectDistanceMatrix : public ProjectReaderTest {
 protected:
  void prepare(const std::string& text, long tasks) {
    ASSERT_TRUE(read_text(text)) << this->text();
    project->www.TaskNumber = tasks;
    ASSERT_EQ(project->make_run_possible(), 1) << this->text();
    result_path = log.dir().path() / "p.htm";
    result.open(result_path, std::ios::out | std::ios::trunc);
    project->www.ResultStream = &result;
    project->www.ResultFileName = result_path.string();
  }
  std::string result_text() {
    result.flush();
    return zeltest::read_file(result_path);
  }
  std::filesystem::path missing_file() const { return log.dir().path() / "MissDataPerLocus.txt"; }

  std::filesystem::path result_path;
  std::fstream result;
};

TEST_F(ProjectDistanceMatrix, PairwiseDifferencesWithTheUsableLociReportAndFile) {
  prepare(dna_project(), TASK_PAIRWISE_FST);
  int method = 0;
  double gamma = 0.0;
  ASSERT_EQ(project->calc_dist_matrix(method, gamma), 1) << text();
  DistMat& m = project->dist_mat;
  // ACGT / ACGA / TCGA: one, two and one differing sites.
  EXPECT_EQ(m.uniform, 0);
  EXPECT_EQ(m.MatrixSize, 3);
  ASSERT_EQ(m.dim, 3);
  EXPECT_EQ(m(1, 0), 1.0);
  EXPECT_EQ(m(2, 0), 2.0);
  EXPECT_EQ(m(2, 1), 1.0);
  EXPECT_EQ(m(1, 1), 0.0);
  EXPECT_NE(result_text().find("\nNumber of usable loci for distance computation : 4"
                               "\nAllowed level of missing data                  : 0.05"
                               "\n\nList of usable loci :\n---------------------\n"
                               "   1     2     3     4  "
                               "\n\nList of loci with too much missing data :\n" +
                               std::string(41, '-') + "\n\nNONE\n\n"),
            std::string::npos)
      << result_text();
  EXPECT_EQ(zeltest::read_file(missing_file()), "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0\n4\t0\n");
}

// The usable-loci report and "MissDataPerLocus.txt" are written only where the settings
// say so, by the distances and by the merge's sites alike; the distances are computed
// either way.
TEST_F(ProjectDistanceMatrix, TheUsableLociReportIsWrittenWhereTheSettingsSaySo) {
  for (const bool merge : {false, true}) {
    for (const bool written : {true, false}) {
      SCOPED_TRACE(std::string(merge ? "merge sites" : "distances") + (written ? ", written" : ", left out"));
      std::filesystem::remove(missing_file());
      result.close();
      prepare(dna_project(), TASK_PAIRWISE_FST);
      project->www.pass_options.usable_loci_report_written = written;
      int method = 0;
      double gamma = 0.0;
      ASSERT_EQ(merge ? project->calc_merge_sites() : project->calc_dist_matrix(method, gamma), 1) << text();
      if (!merge) {
        EXPECT_EQ(project->dist_mat(2, 0), 2.0);
      }
      EXPECT_EQ(result_text().find("Number of usable loci for distance computation") != std::string::npos, written);
      EXPECT_EQ(std::filesystem::exists(missing_file()), written);
    }
  }
}

TEST_F(ProjectDistanceMatrix, SiteWithTooMuchMissingData) {
  // h1 carries 2 of the 5 gene copies: site 3 is missing in 2 / 5 = 0.4 of them.
  prepare(dna_project("AC?T"), TASK_PAIRWISE_FST);
  int method = 0;
  double gamma = 0.0;
  ASSERT_EQ(project->calc_dist_matrix(method, gamma), 1) << text();
  EXPECT_NE(result_text().find("computation : 3\n"), std::string::npos) << result_text();
  EXPECT_NE(result_text().find("---------------------\n   1     2     4  \n\nList of loci with too much missing "
                               "data :\n" + std::string(41, '-') + "\n\n   3  \n\n"),
            std::string::npos)
      << result_text();
  EXPECT_EQ(zeltest::read_file(missing_file()), "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0.4\n4\t0\n");
}

TEST_F(ProjectDistanceMatrix, SettingsComeBackAndTheArgumentsChooseTheMethod) {
  prepare(dna_project(), TASK_AMOVA);
  settings& www = project->www;
  www.DistanceMethodAMOVA = 3;  // proportion of differences
  www.GammaAValueAMOVA = 0.5;
  www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  int method = 0;
  double gamma = 0.0;
  ASSERT_EQ(project->calc_dist_matrix(method, gamma), 1);
  EXPECT_EQ(project->dist_mat(2, 0), 2.0);  // differences, not proportions
  EXPECT_EQ(www.DistanceMethodAMOVA, 3);
  EXPECT_EQ(www.GammaAValueAMOVA, 0.5);
  EXPECT_EQ(www.TaskNumber, TASK_AMOVA);
  EXPECT_EQ(www.InferHaplotypeDefinitionFromDistanceMatrix, 1);
  // AMOVA without HaplAMOVA or LocByLocAMOVA and no pairwise FST: no report, no file.
  EXPECT_EQ(result_text().find("Number of usable loci"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(missing_file()));
}

TEST_F(ProjectDistanceMatrix, NoMatrixFromTheDriverLeavesTheProjectMatrixAndSettings) {
  prepare(dna_project(), TASK_PAIRWISE_FST);
  project->www.DistanceMethodAMOVA = 2;
  int method = 0;
  double gamma = 0.0;
  project->www.StopFlag = 1;  // the driver stops before its distances
  EXPECT_EQ(project->calc_dist_matrix(method, gamma), 0);
  project->www.StopFlag = 0;
  EXPECT_TRUE(logged("from function \"Project::calc_dist_matrix()\" : distance matrix could not be computed"));
  EXPECT_EQ(project->dist_mat.MatrixSize, 0);
  EXPECT_EQ(project->www.TaskNumber, TASK_PAIRWISE_FST);
  EXPECT_EQ(project->www.DistanceMethodAMOVA, 2);
  EXPECT_FALSE(std::filesystem::exists(missing_file()));
}

// Five lines of three distinct sequences, each line its own haplotype: by definition,
// the matrix has a row per sequence, the same distances and the same usable-loci report;
// the conventional F-statistics, which tell every haplotype from the others, keep a row
// per haplotype.
TEST_F(ProjectDistanceMatrix, IdenticalDefinitionsShareARow) {
  const std::string lines =
      "[Profile]\nNbSamples=2\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n"
      "[Data]\n[[Samples]]\nSampleName=\"pop1\"\nSampleSize=3\nSampleData={\na 1 ACGT\nb 1 ACGT\nc 1 ACGA\n}\n"
      "SampleName=\"pop2\"\nSampleSize=2\nSampleData={\nd 1 TCGA\ne 1 ACGT\n}\n";
  prepare(lines, TASK_PAIRWISE_FST);
  int method = 0;
  double gamma = 0.0;
  ASSERT_EQ(project->calc_dist_matrix(method, gamma, true), 1) << text();
  DistMat& m = project->dist_mat;
  EXPECT_EQ(project->dist_mat_rows, (std::vector<int>{0, 0, 1, 2, 0}));
  EXPECT_EQ(m.MatrixSize, 3);
  ASSERT_EQ(m.dim, 3);
  EXPECT_EQ(m(1, 0), 1.0);
  EXPECT_EQ(m(2, 0), 2.0);
  EXPECT_EQ(m(2, 1), 1.0);
  EXPECT_NE(result_text().find("\nNumber of usable loci for distance computation : 4\n"), std::string::npos)
      << result_text();
  ASSERT_EQ(project->haplo_db.associate_with2(m, project->dist_mat_rows), 1);
  EXPECT_EQ(project->haplo_db.haplotypes[4]->index, 0);
  EXPECT_EQ(project->haplo_db.haplotypes[3]->index, 2);
  // A row per position again: without the flag, and for conventional F-statistics
  // (whose matrix file goes to the test's folder).
  project->www.ResultDir = log.dir().path().string() + "/";
  for (const bool conventional : {false, true}) {
    project->www.ComputeConventionalFST = conventional ? 1 : 0;
    ASSERT_EQ(project->calc_dist_matrix(method, gamma, conventional), 1) << text();
    EXPECT_TRUE(project->dist_mat_rows.empty());
    EXPECT_EQ(m.MatrixSize, 5);
    EXPECT_EQ(project->haplo_db.associate_with2(m, std::vector<int>{0, 0, 1, 2, 0}), 0);
  }
}

TEST(UsableLociReport, ListsFifteenLociToALine) {
  struct Case {
    const char* what;
    int num_loci;
    std::vector<int> unusable;  // 1-based
    std::string usable_list;
    std::string unusable_list;
  };
  std::string first15;
  for (int j = 1; j <= 15; ++j) first15 += (j < 10 ? "   " : "  ") + std::to_string(j) + "  ";
  const Case cases[] = {
      {"all usable", 20, {}, first15 + "\n  16    17    18    19    20  ", "NONE"},
      {"3 and 7 unusable", 20, {3, 7},
       "   1     2     4     5     6     8     9    10    11    12    13    14    15    16    17  \n"
       "  18    19    20  ",
       "   3     7  "},
      {"no loci", 0, {}, "NONE", "NONE"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(c.num_loci), 1);
    for (int j : c.unusable) flags[static_cast<std::size_t>(j - 1)] = 0;
    std::ostringstream out;
    out.setf(std::ios::fixed | std::ios::left);  // the state a former writer left
    write_usable_loci_report(out, c.num_loci - static_cast<int>(c.unusable.size()), 0.05, c.num_loci, flags);
    const std::string expected = "\nNumber of usable loci for distance computation : " +
                                 std::to_string(c.num_loci - static_cast<int>(c.unusable.size())) +
                                 "\nAllowed level of missing data                  : 0.05"
                                 "\n\nList of usable loci :\n---------------------\n" +
                                 c.usable_list + "\n\nList of loci with too much missing data :\n" +
                                 std::string(41, '-') + "\n\n" + c.unusable_list + "\n\n";
    EXPECT_EQ(out.str(), expected) << c.what;
  }
}

// Several samples at a locus are listed with "and" last; more than ten loci are counted,
// not named.
TEST(UsableLociReport, MissingBySampleWarningNamesTenLociAtMost) {
  std::vector<LocusMissingInSamples> loci{{2, 0.04, {{0, 0.5}, {1, 0.25}, {2, 0.125}}}};
  for (int k = 3; k < 13; ++k) loci.push_back({k, 0.01, {{1, 0.1}}});
  const std::vector<std::string> names{"a", "b", "c"};
  const std::string text = missing_by_sample_warning(loci, names, 0.03, "group");
  EXPECT_EQ(text.rfind("AllowedLevelOfMissingData=0.03, judged over all groups, keeps loci at which a group lacks a "
                       "larger fraction of its gene copies: locus 3 (0.04 missing over all groups) in groups \"a\" "
                       "(0.5), \"b\" (0.25) and \"c\" (0.125); locus 4 (0.01 missing over all groups) in group \"b\" "
                       "(0.1); ",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("locus 12 (0.01 missing over all groups) in group \"b\" (0.1); and 1 more locus. A missing"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("locus 13"), std::string::npos);
}

// The loci left out are named from 1 with their fractions, ten at most; a locus without
// a flag counts as left out. Nothing is said when every locus is used.
TEST(UsableLociReport, LeftOutLociWarningNamesTenLociAtMost) {
  std::vector<std::uint8_t> usable(14, 0);
  usable[0] = usable[13] = 1;
  std::vector<double> missing(14, 0.5);
  missing[1] = 0.125;
  EXPECT_EQ(left_out_loci_warning(0.05, 15, usable, missing),
            "AllowedLevelOfMissingData=0.05 leaves 13 loci out of the distances, a larger fraction of their gene "
            "copies missing: locus 2 (0.125), locus 3 (0.5), locus 4 (0.5), locus 5 (0.5), locus 6 (0.5), locus 7 "
            "(0.5), locus 8 (0.5), locus 9 (0.5), locus 10 (0.5), locus 11 (0.5) and 3 more loci");
  const std::vector<std::uint8_t> one_out{1, 0, 1};
  EXPECT_EQ(left_out_loci_warning(0, 3, one_out, std::vector<double>{0, 0.25, 0}),
            "AllowedLevelOfMissingData=0 leaves 1 locus out of the distances, a larger fraction of its gene copies "
            "missing: locus 2 (0.25)");
  EXPECT_EQ(left_out_loci_warning(0.05, 3, std::vector<std::uint8_t>{1, 1, 1}, missing), "");
}

// pop1 holds AAAA three times and CAAA once, pop2 AAAA once and CAAT three times.
// Written one line per sequence or as three haplotypes with counts, every value is the
// same. By hand, with d1 and d2 the distances of one and of two differing sites: within
// sums 3 d1 and 3 d2, between sum 9 d2 (AAAA-CAAT) + d1 (CAAA-AAAA) + 3 d1 (CAAA-CAAT);
// SSD total (7 d1 + 12 d2) / 8, within 3 (d1 + d2) / 4, sigma_w = within / 6, n0 4,
// sigma_a = (total - within - sigma_w) / 4. Method 0 (d1 1, d2 2): 0.3125 / 0.6875 =
// 5 / 11 = 0.454545. A '?' in the third site of a CAAA leaves that site (the same in
// every sequence) out at AllowedLevelOfMissingData=0: three usable sites, the same
// numbers of differences, and with Jukes and Cantor's correction over them, scaled by
// the 3 sites, d = 3 x -3/4 ln(1 - 4 k / 9): d1 1.322520, d2 4.943755, FST 0.496522.
TEST(ProjectDistanceMatrixRun, OneLinePerSequenceGivesTheValuesOfCounts) {
  struct Case {
    const char* what;
    const char* caa_a;  // the CAAA of pop1
    const char* settings;
    const char* fst;
  };
  const Case cases[] = {
      {"pairwise differences", "CAAA", "DistanceMethodAMOVA=0\n", "0.454545"},
      {"Kimura", "CAAA", "DistanceMethodAMOVA=2\n", nullptr},
      {"Jukes and Cantor, a site left out", "CA?A", "DistanceMethodAMOVA=1\nAllowedLevelOfMissingData=0\n",
       "0.496522"},
      {"merged by sequence", "CA?A",
       "DistanceMethodAMOVA=0\nAllowedLevelOfMissingData=0\nInferHaplotypeDefinitionFromDistanceMatrix=1\n",
       "0.454545"},
  };
  const auto project = [](const std::string& data1, const std::string& data2) {
    return "[Profile]\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
           "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"pop1\"\n    SampleSize=4\n"
           "    SampleData={\n" + data1 + "    }\n    SampleName=\"pop2\"\n    SampleSize=4\n    SampleData={\n" +
           data2 + "    }\n  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n"
           "      \"pop1\"\n      \"pop2\"\n    }\n";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> pop1 = {"AAAA", "AAAA", "AAAA", c.caa_a};
    const std::vector<std::string> pop2 = {"AAAA", "CAAT", "CAAT", "CAAT"};
    std::string lines1, lines2;
    for (std::size_t k = 0; k < 4; ++k) {
      lines1 += "      a" + std::to_string(k) + " 1 " + pop1[k] + "\n";
      lines2 += "      b" + std::to_string(k) + " 1 " + pop2[k] + "\n";
    }
    const std::string counted = project("      h1 3 AAAA\n      h2 1 " + std::string(c.caa_a) + "\n",
                                         "      h1 1 AAAA\n      h3 3 CAAT\n");
    std::map<std::string, std::string> summary;
    std::map<std::string, std::string> result;
    for (const auto& [name, text] : {std::pair{"lines", project(lines1, lines2)}, std::pair{"counts", counted}}) {
      zeltest::TempDir dir;
      zeltest::write_text(dir.path() / "p.zep", text);
      std::ofstream(dir.path() / "zel_run.zes")
          << "TaskNumber=1536\nXMLOutput=0\nHaplAMOVA=1\nComputePairwiseFST=1\nPrintFstVals=1\n"
             "NumPermutationsFST=0\nNumPermutationsAMOVA=0\nComputeDistanceMatrixAMOVA=1\n"
             "PrintDistanceMatrix=1\nPrintMinSpannNetworkGlob=1\n"
          << c.settings;
      std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL GLOBAL_FSTAT PAIRWISE_FST\n";
      ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"}).status, 0) << name;
      summary[name] = zeltest::read_file(dir.path() / "out.txt");
      result[name] = zeltest::read_file(dir.path() / "p.res" / "p.htm");
    }
    EXPECT_EQ(summary["lines"], summary["counts"]);
    if (c.fst) {
      EXPECT_EQ(summary["lines"], "FST\tFST_2_1\t\n" + std::string(c.fst) + "\t" + c.fst + "\t\n");
    }
    // Identical sequences are at distance 0, never -0.
    EXPECT_EQ(result["lines"].find("-0.00000"), std::string::npos) << result["lines"];
    if (std::string(c.what) != "pairwise differences") continue;
    // The result file prints the distances between the eight lines, row by row of the
    // lower triangle: the numbers of differing sites.
    std::vector<std::string> all = pop1;
    all.insert(all.end(), pop2.begin(), pop2.end());
    std::ostringstream triangle;
    triangle << std::fixed << std::setprecision(5);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i > 0) triangle << "\n";
      for (std::size_t j = 0; j <= i; ++j) {
        int d = 0;
        for (std::size_t site = 0; site < 4; ++site) d += all[i][site] != all[j][site];
        triangle << std::setw(10) << static_cast<double>(d);
      }
    }
    EXPECT_NE(result["lines"].find(triangle.str()), std::string::npos) << result["lines"];
    EXPECT_NE(result["lines"].find("MINIMUM SPANNING TREE between        8 OTUs"), std::string::npos)
        << result["lines"];
  }
}

}  // namespace

namespace {

// A corrected distance is computed into the triangle the analyses read, not first into
// a square matrix of the distinct sequences with their standard deviations: 2,000
// distinct sequences take a triangle of 16 MB, where the square matrix took 32 MB more.
TEST(ProjectDistanceMatrixRun, CorrectedDistancesTakeOneTriangle) {
  const int per_sample = 1000;
  const int sites = 200;
  std::uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::string ancestor;
  for (int s = 0; s < sites; ++s) ancestor += "ACGT"[next() % 4];
  std::set<std::string> seen;
  std::string project = "[Profile]\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
                        "  MissingData='?'\n[Data]\n  [[Samples]]\n";
  for (int p = 1; p <= 2; ++p) {
    project += "    SampleName=\"pop" + std::to_string(p) + "\"\n    SampleSize=" + std::to_string(per_sample) +
               "\n    SampleData={\n";
    for (int k = 0; k < per_sample;) {
      std::string s = ancestor;
      for (int m = 0; m < 10; ++m) s[next() % sites] = "ACGT"[next() % 4];
      if (!seen.insert(s).second) continue;
      project += "      s" + std::to_string(p) + "_" + std::to_string(k++) + " 1 " + s + "\n";
    }
    project += "    }\n";
  }
  project +=
      "  [[Structure]]\n    StructureName=\"s\"\n    NbGroups=1\n    Group={\n      \"pop1\"\n      \"pop2\"\n    }\n";
  const auto peak = [&](const std::string& tasks) {
    zeltest::TempDir dir;
    zeltest::write_text(dir.path() / "p.zep", project);
    std::ofstream(dir.path() / "zel_run.zes")
        << tasks << "XMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\nComputeDistanceMatrixAMOVA=1\n"
        << "DistanceMethodAMOVA=2\n";
    std::ofstream(dir.path() / "ssdefs.txt") << "POP_LEVEL\nGLOBAL_FSTAT\n";
    const zeltest::RunResult r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    if (tasks != "TaskNumber=0\n") {
      const std::string line = zeltest::read_file(dir.path() / "out.txt");
      EXPECT_TRUE(line.starts_with("FST\t\n") && line.find("N.A.") == std::string::npos) << line;
    }
    return r.max_rss_kb;
  };
  const long read_only = peak("TaskNumber=0\n");
  const long amova = peak("TaskNumber=512\n");
  const long triangle_kb = 2000L * 2001 / 2 * 8 / 1024;
  EXPECT_LT(amova - read_only, triangle_kb * 3 / 2) << read_only << " kB to read, " << amova << " kB with the AMOVA";
}

}  // namespace

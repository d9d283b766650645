#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/project.h"
#include "driver/usable_loci_report.h"
#include "input/project_reader_fixture.h"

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

}  // namespace

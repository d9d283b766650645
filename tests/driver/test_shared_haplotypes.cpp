#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/project.h"
#include "project/project_reader_fixture.h"

namespace {

using zeltest::ProjectReaderTest;

// Three haplotypes in two samples with a matrix from the project file (labels as given,
// lower triangle as given).
std::string project_text(const char* type, const std::string& labels, const std::string& rows) {
  const int size = static_cast<int>(std::count(labels.begin(), labels.end(), ' ')) + 1;
  return std::string("[Profile]\nNbSamples=2\nDataType=") + type +
         "\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n[Data]\n[[HaplotypeDefinition]]\n"
         "HaplListName=\"haps\"\nHaplList={\nh1 ACGT\nh2 ACGA\nh3 TCGA\n}\n[[DistanceMatrix]]\n"
         "MatrixName=\"dm\"\nMatrixSize=" + std::to_string(size) + "\nLabelPosition=LINE\nMatrixData={\n" + labels +
         "\n" + rows + "}\n[[Samples]]\n"
         "SampleName=\"A\"\nSampleSize=3\nSampleData={\nh1 2\nh2 1\n}\n"
         "SampleName=\"B\"\nSampleSize=2\nSampleData={\nh3 2\n}\n";
}

class SharedHaplotypeSection : public ProjectReaderTest {
 protected:
  void prepare(const std::string& text) {
    ASSERT_TRUE(read_text(text)) << this->text();
    result_path = log.dir().path() / "p.htm";
    result.open(result_path, std::ios::out | std::ios::trunc);
    project->www.ResultStream = &result;
    project->www.ResultFileName = result_path.string();
    project->www.TreeScriptFileName = (log.dir().path() / "p.js").string();
  }
  std::string result_text() {
    result.flush();
    return zeltest::read_file(result_path);
  }

  std::filesystem::path result_path;
  std::fstream result;
};

TEST_F(SharedHaplotypeSection, FrequencyDataWithComputedMatrixTreatTheMatrixAsUniform) {
  prepare(project_text("FREQUENCY", "h1 h2 h3", "0\n0 0\n2 1 0\n"));
  project->www.ComputeDistanceMatrixAMOVA = 1;
  project->www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  ASSERT_EQ(project->dist_mat.uniform, 0);
  EXPECT_EQ(project->eliminate_redond_haplodef(), 1) << text();
  // Uniform: every haplotype is a class of its own, nothing is shared or merged.
  EXPECT_EQ(project->samples->nb_distinct_haplotypes, 3);
  EXPECT_EQ(project->dist_mat.uniform, 0);
  EXPECT_EQ(project->samples->populations[0]->hapl_list.count(), 2);
  const std::string r = result_text();
  EXPECT_NE(r.find("\n" + std::string(66, '=') + "\n== Checking for haplotypes shared among populations:\n" +
                   std::string(66, '=') + "\n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.find(std::string(69, '=') + "\n== Population : A\n" + std::string(15, '=') + "\n"), std::string::npos);
  EXPECT_EQ(r.find("Haplotypes shared between"), std::string::npos) << r;
  EXPECT_NE(r.find("Haplotype frequencies in populations"), std::string::npos);
  EXPECT_TRUE(logged("\t\t\tChecking haplotype redundancy from a computed distance matrix:\n"));
  const std::string menu = zeltest::read_file(log.dir().path() / "p.js");
  EXPECT_NE(menu.find("Shared haplotypes"), std::string::npos) << menu;
  EXPECT_NE(menu.find("_gr_shared0"), std::string::npos) << menu;
  EXPECT_NE(menu.find("_gr_shared1"), std::string::npos) << menu;
}

TEST_F(SharedHaplotypeSection, FrequencyDataWithTheFileMatrixShareButNeverMerge) {
  prepare(project_text("FREQUENCY", "h1 h2 h3", "0\n0 0\n2 1 0\n"));
  project->www.ComputeDistanceMatrixAMOVA = 0;
  project->www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  EXPECT_EQ(project->eliminate_redond_haplodef(), 1) << text();
  const std::string r = result_text();
  EXPECT_NE(r.find("\n   Haplotypes shared between \"A\" and \"A\":\n\t\th1 = h2\n"), std::string::npos) << r;
  EXPECT_EQ(project->samples->nb_distinct_haplotypes, 2);
  EXPECT_EQ(project->samples->populations[0]->hapl_list.count(), 2);
  EXPECT_EQ(project->dist_mat(1, 0), 0.0);
  EXPECT_EQ(project->dist_mat(2, 0), 2.0);
}

TEST_F(SharedHaplotypeSection, MatrixOfAnotherOrderIsRefusedWithAMessage) {
  // Every haplotype has a label, but the matrix has a fourth one.
  prepare(project_text("FREQUENCY", "h1 h2 h3 h4", "0\n0 0\n2 1 0\n1 1 1 0\n"));
  project->www.ComputeDistanceMatrixAMOVA = 0;
  EXPECT_EQ(project->eliminate_redond_haplodef(), 0);
  EXPECT_TRUE(logged("from function \"Project::eliminate_redond_haplodef()\" : "
                     "haplotype list incompatible with distance matrix"))
      << text();
  EXPECT_EQ(result_text().find("Checking for haplotypes shared"), std::string::npos);
  EXPECT_EQ(project->dist_mat.dim, 4);
}

TEST_F(SharedHaplotypeSection, FailedComputationLeavesTheFileMatrixAndTheDataType) {
  prepare(project_text("DNA", "h1 h2 h3", "0\n0 0\n2 1 0\n"));
  project->www.ComputeDistanceMatrixAMOVA = 0;
  project->www.ComputeConventionalFST = 1;
  project->dist_mat.uniform = 1;
  // The driver of the comparison stops before its distances.
  project->www.StopFlag = 1;
  EXPECT_EQ(project->eliminate_redond_haplodef(), 0);
  project->www.StopFlag = 0;
  EXPECT_TRUE(logged("distance matrix could not be computed")) << text();
  EXPECT_EQ(data_type_code, DNA);
  EXPECT_EQ(project->www.ComputeConventionalFST, 1);
  EXPECT_EQ(project->dist_mat.uniform, 1);
  project->dist_mat.uniform = 0;
  EXPECT_EQ(project->dist_mat.MatrixSize, 3);
  EXPECT_EQ(project->dist_mat(2, 0), 2.0);
  EXPECT_EQ(project->dist_mat(2, 1), 1.0);
  EXPECT_EQ(project->dist_mat.labels[2], my_string("h3"));
}

// Merged, a sequence whose '?' joins another takes its base: the look-up of the list by
// text then finds the first of them, also when it looked the list up before.
TEST_F(SharedHaplotypeSection, MergedSequencesAreFoundByTheirNewText) {
  prepare("[Profile]\nNbSamples=1\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n"
          "[Data]\n[[Samples]]\nSampleName=\"A\"\nSampleSize=3\nSampleData={\na 1 ACG?A\nb 1 ACGTA\nc 1 TCGCA\n}\n");
  ASSERT_EQ(project->haplo_db.find(my_string("ACGTA")), project->haplo_db.haplotypes[1]);
  project->www.InferHaplotypeDefinitionFromDistanceMatrix = 1;
  project->www.TaskNumber = 1;
  ASSERT_EQ(project->make_run_possible(), 1) << text();
  EXPECT_EQ(project->haplo_db.haplotypes[0]->definition, my_string("ACGTA"));
  EXPECT_EQ(project->haplo_db.find(my_string("ACGTA")), project->haplo_db.haplotypes[0]);
  EXPECT_EQ(project->samples->populations[0]->hapl_list.count(), 2);
}

// Each class of equal haplotypes is written once per pair of samples with its names in
// each: a line per class, not per pair of lines, so the section grows with the lines.
// With the merge key, and with the check alone, which finds the classes without a
// matrix between all the haplotypes (the site with '?' is not used: 1 of 6 copies).
TEST_F(SharedHaplotypeSection, ClassesAreListedOncePerPairOfSamples) {
  for (const bool merge : {true, false}) {
    SCOPED_TRACE(merge ? "merge key" : "check alone");
    result.close();
    prepare("[Profile]\nNbSamples=2\nDataType=DNA\nGenotypicData=0\nLocusSeparator=NONE\nMissingData='?'\n"
            "[Data]\n[[Samples]]\nSampleName=\"A\"\nSampleSize=3\nSampleData={\na1 1 ACGT\na2 1 ACGT\na3 1 TCGA\n}\n"
            "SampleName=\"B\"\nSampleSize=3\nSampleData={\nb1 1 TCGA\nb2 1 ACGT\nb3 1 TCG?\n}\n");
    project->www.InferHaplotypeDefinitionFromDistanceMatrix = merge ? 1 : 0;
    project->www.EliminateRedondHaplodefs = merge ? 0 : 1;
    project->www.TaskNumber = 1;
    ASSERT_EQ(project->make_run_possible(), 1) << text();
    const std::string r = result_text();
    const std::string a = "== Population : A\n" + std::string(15, '=') + "\n" +
                          "\n   Haplotypes shared between \"A\" and \"A\":\n\t\ta1 = a2\n" +
                          "\n   Haplotypes shared between \"A\" and \"B\":\n\t\ta1, a2 = b2\n\t\ta3 = b1, b3\n" +
                          "\n" + std::string(69, '-') + "\n";
    EXPECT_NE(r.find(a), std::string::npos) << r;
    const std::string b = "== Population : B\n" + std::string(15, '=') + "\n" +
                          "\n   Haplotypes shared between \"B\" and \"A\":\n\t\tb1, b3 = a3\n\t\tb2 = a1, a2\n" +
                          "\n   Haplotypes shared between \"B\" and \"B\":\n\t\tb1 = b3\n" +
                          "\n" + std::string(69, '-') + "\n";
    EXPECT_NE(r.find(b), std::string::npos) << r;
    EXPECT_EQ(project->samples->nb_distinct_haplotypes, 2);
    // The merge itself is as before: two haplotypes a sample; the check alone merges none.
    EXPECT_EQ(project->samples->populations[0]->hapl_list.count(), merge ? 2 : 3);
    EXPECT_EQ(project->samples->populations[1]->hapl_list.count(), merge ? 2 : 3);
    if (merge) continue;
    // No matrix between the haplotypes is computed for the check.
    project->www.ComputeDistanceMatrixAMOVA = 1;
    ASSERT_EQ(project->eliminate_redond_haplodef(), 1);
    EXPECT_EQ(project->dist_mat.MatrixSize, 0);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/public_utils.h"
#include "output/sum_stats.h"
#include "run_file_fixture.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// DNA projects whose samples hold the given haplotypes (name, copies, sequence).
std::string dna_project(const std::vector<std::vector<std::string>>& samples) {
  std::string text = "[Profile]\n  NbSamples=" + std::to_string(samples.size()) +
                     "\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n  MissingData='?'\n"
                     "[Data]\n  [[Samples]]\n";
  for (std::size_t i = 0; i < samples.size(); ++i) {
    text += "    SampleName=\"s" + std::to_string(i + 1) + "\"\n    SampleSize=" +
            std::to_string(samples[i].size()) + "\n    SampleData={\n";
    for (const std::string& haplotype : samples[i]) text += "      " + haplotype + "\n";
    text += "    }\n";
  }
  return text;
}

// Two haplotypes in one sample: K 2.
const std::string kOneSample = dna_project({{"h1 1 ACGT", "h2 1 ACGA"}});
// One haplotype in the first sample, three in the second: K 1 and 3, mean 2.
const std::string kTwoSamples = dna_project({{"h1 2 ACGT"}, {"h1 1 ACGT", "h2 1 ACGA", "h3 1 TCGA"}});
// Without its data type: a run refuses to read it.
const std::string kUnreadable = "[Profile]\n  NbSamples=1\n  GenotypicData=0\n  LocusSeparator=NONE\n";

// The number of haplotypes of each sample and their mean on the summary line, as the
// definitions file "POP_LEVEL ALL_K MEAN_K" asks; what the end of the call was given.
class RunFileProjects : public zeltest::RunFileTest {
 protected:
  RunFileProjects() {
    write("zel_run.zes", "TaskNumber=1\nXMLOutput=0\n");
    summary_stats.set(SumStats::ALL_K);
    summary_stats.set(SumStats::MEAN_K);
  }
  // Runs the projects (names in the test's folder) in the default mode; the end of the
  // call keeps the header and values lines and gives `end_failure`.
  int run_projects(const std::vector<std::string>& names, const std::string& end_failure = "") {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(at(name).string());
    return run_mode("use_interf_settings", paths, [this, end_failure](const FilesRead&) {
      ++end_calls;
      lines = summary_stats.output_text(1);
      return end_failure;
    });
  }
  std::string log_of(const std::string& stem) const { return result_file(stem, "Zelmoran_log.txt"); }

  int end_calls = 0;
  std::string lines;
};

// A project that does not open and one that cannot be read, among four: the others run,
// their lines reach the end of the call, and each failure is said with its project.
TEST_F(RunFileProjects, EveryProjectRunsAndEachFailureIsSaid) {
  write("a.zep", kOneSample);
  write("c.zep", kUnreadable);
  write("d.zep", kTwoSamples);
  EXPECT_EQ(run_projects({"a.zep", "b.zep", "c.zep", "d.zep"}), 1);
  EXPECT_EQ(end_calls, 1);
  EXPECT_EQ(lines, "K_1\tmean_K\t\n2\t2\t\n1\t3\t2\t\n");
  EXPECT_EQ(project_after->projects_processed, 4);
  EXPECT_TRUE(contains(log_of("a"), "Successful run of " + at("a.zep").string() + "\n"));
  EXPECT_FALSE(fs::exists(at("b.res")));
  EXPECT_TRUE(contains(log_of("c"), "Error during run of " + at("c.zep").string() + "\n"));
  EXPECT_TRUE(contains(log_of("d"), "Successful run of " + at("d.zep").string() + "\n"));

  const std::vector<std::string>& failures = diagnostics.failures();
  ASSERT_EQ(failures.size(), 2u);
  const std::string b = at("b.zep").string(), c = at("c.zep").string();
  EXPECT_EQ(failures[0], "\"" + b + "\": the project file \"" + b + "\" cannot be opened");
  EXPECT_TRUE(failures[1].starts_with("\"" + c + "\": the project file \"" + c + "\" cannot be read")) << failures[1];
  EXPECT_TRUE(failures[1].ends_with("; the log is " + at("c.res/Zelmoran_log.txt").string())) << failures[1];
  // The first reason stays the call's failure line.
  EXPECT_EQ(diagnostics.run_failure(), "the project file \"" + b + "\" cannot be opened");
}

// The end of the call comes after a last project that failed, as long as one project
// succeeded; its own failure is said too. A call of which no project ran has no end.
TEST_F(RunFileProjects, TheEndOfTheCallFollowsALastProjectThatFailed) {
  write("a.zep", kOneSample);
  write("c.zep", kUnreadable);
  EXPECT_EQ(run_projects({"a.zep", "c.zep", "b.zep"}, "the output file cannot be written"), 1);
  EXPECT_EQ(end_calls, 1);
  EXPECT_EQ(lines, "K_1\tmean_K\t\n2\t2\t\n");
  ASSERT_EQ(diagnostics.failures().size(), 3u);
  EXPECT_EQ(diagnostics.failures()[2], "the output file cannot be written");

  end_calls = 0;
  diagnostics = Diagnostics();
  EXPECT_EQ(run_projects({"c.zep", "b.zep"}), 1);
  EXPECT_EQ(end_calls, 0);
  EXPECT_EQ(diagnostics.failures().size(), 2u);
}

// An end of the call that fails takes back the batch rows of every project of the call,
// not only the last one's, and the verdict of the last project: its log ends with the
// failure, and says no success.
TEST_F(RunFileProjects, AFailedEndOfTheCallTakesBackTheRowsOfEveryProject) {
  write("glbstreams.txt", "batch files\n_GENE_DIVERSITY_\n");
  write("gen_div.sum", "earlier\n");
  write("a.zep", kOneSample);
  write("d.zep", kTwoSamples);
  EXPECT_EQ(run_projects({"a.zep", "d.zep"}, "the output file cannot be written"), 1);
  EXPECT_EQ(zeltest::read_file(at("gen_div.sum")), "earlier\n");
  const std::string log = log_of("d");
  EXPECT_FALSE(contains(log, "Successful run of")) << log;
  EXPECT_TRUE(log.ends_with("\nError: the output file cannot be written\nError during run of " + at("d.zep").string() +
                            "\n"))
      << log;
  // A call whose end succeeds keeps the rows of both.
  EXPECT_EQ(run_projects({"a.zep", "d.zep"}), 0);
  const std::string rows = zeltest::read_file(at("gen_div.sum"));
  EXPECT_TRUE(contains(rows, "a.zep") && contains(rows, "d.zep")) << rows;
}

// A project whose run composed its line but whose result file could not take its place
// in the result folder (a folder holds its name) fails: neither its header nor its
// values reach the line, and the project after it composes no header.
TEST_F(RunFileProjects, AProjectThatFailsAfterItsRunLeavesNoLine) {
  write("a.zep", kOneSample);
  write("d.zep", kTwoSamples);
  fs::create_directories(at("d.res/d.htm/kept"));
  EXPECT_EQ(run_projects({"d.zep", "a.zep"}), 1);
  EXPECT_EQ(end_calls, 1);
  EXPECT_EQ(lines, "2\t2\t\n");
  ASSERT_EQ(diagnostics.failures().size(), 1u);
  EXPECT_TRUE(diagnostics.failures()[0].starts_with("\"" + at("d.zep").string() + "\": ")) << diagnostics.failures()[0];
}

// Each call composes the line it is given: a second call, with definitions of its own,
// adds nothing to the line of the first, and its own holds nothing of the first call's.
TEST_F(RunFileProjects, EachCallComposesTheLineItIsGiven) {
  write("a.zep", kOneSample);
  write("d.zep", kTwoSamples);
  EXPECT_EQ(run_projects({"d.zep"}), 0);
  const std::string first = "K_1\tK_2\tmean_K\t\n1\t3\t2\t\n";
  EXPECT_EQ(lines, first);

  SumStats second;
  second.active = 1;
  second.set(SumStats::POP_LEVEL);
  second.set(SumStats::MEAN_K);
  write(Public::get_run_file_name(), dir.path().string() + "\nuse_interf_settings\n" + at("a.zep").string() +
                                         "\n0\n0\nend\n");
  EXPECT_EQ(run_core_routine(dir.path().string() + "/", diagnostics, second), 0);
  EXPECT_EQ(second.output_text(1), "mean_K\t\n2\t\n");
  EXPECT_EQ(summary_stats.output_text(1), first);
}

}  // namespace

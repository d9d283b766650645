#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// One example of the user guide: the folder of examples/ it starts from (if any), the
// files its blocks give, and the summary-statistics text it must produce.
struct GuideExample {
  std::string page;
  std::string base_folder;
  std::map<std::string, std::string> files;
  std::string summary;
  bool has_summary = false;
};

const fs::path source_dir = fs::path(ZEL_TEST_DATA_DIR) / ".." / "..";

// "examples/", "examples/./" and "examples" name the same folder.
std::string folder_key(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The guide marks each file of an example with a comment line before its code block,
// "<!-- example NAME: FILE -->", and the folder of examples/ it starts from with
// "<!-- example NAME: examples/FOLDER -->". The block named "summary" is the text that
// `zelsumstat <project> <output> 0 1` writes into the output file, or, for an example
// that gives a script "run.sh", the text the script leaves in summary.txt (after the
// script "setup.sh", where the example gives one).
std::map<std::string, GuideExample> guide_examples() {
  std::map<std::string, GuideExample> examples;
  const std::regex marker(R"(^<!-- example ([A-Za-z0-9_-]+): (\S+) -->$)");
  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(source_dir / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  for (const fs::path& page : pages) {
    std::istringstream in(zeltest::read_file(page));
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (!std::regex_match(line, m, marker)) continue;
      GuideExample& ex = examples[m[1]];
      ex.page = page.filename().string();
      const std::string target = m[2];
      if (target.rfind("examples/", 0) == 0) {
        ex.base_folder = target;
        continue;
      }
      std::string text;
      bool in_block = false;
      while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
          if (in_block) break;
          in_block = true;
          continue;
        }
        if (in_block) text += line + "\n";
      }
      if (target == "summary") {
        ex.summary = text;
        ex.has_summary = true;
      } else {
        ex.files[target] = text;
      }
    }
  }
  return examples;
}

// The input files of a folder of examples/: projects, settings, definitions, switches.
bool is_input_file(const fs::path& p) {
  const std::string name = p.filename().string();
  return p.extension() == ".zep" || name == "zel_run.zes" || name == "ssdefs.txt" || name == "glbstreams.txt";
}

// Every example of the guide runs with the real program and writes exactly the summary
// text the guide shows. The numbers themselves were checked apart: the pairwise FST of
// meadow and forest in examples/standard is 0.25 by hand (within sums of differences 18
// and 32 over 6 copies each, 80 between, so SSD within 3 + 16/3, total 130/12, among 2.5;
// n = 6, Vb = 25/30, Va = (2.5 - 25/30) / 6 = 0.2778, FST = 0.2778 / 1.1111), and every
// pairwise FST and fixation index of examples/microsat agrees with an independent AMOVA of
// the gene copies (with individuals and groups for the indices).
TEST(GuideExamples, EachExampleWritesTheSummaryTextTheGuideShows) {
  const std::map<std::string, GuideExample> examples = guide_examples();
  ASSERT_FALSE(examples.empty());
  std::set<std::string> covered_folders;
  for (const auto& [name, ex] : examples) {
    SCOPED_TRACE("example " + name + " of docs/" + ex.page);
    ASSERT_TRUE(ex.has_summary) << "no summary block";
    zeltest::TempDir dir;
    std::vector<std::string> projects;
    if (!ex.base_folder.empty()) {
      covered_folders.insert(folder_key(ex.base_folder));
      for (const auto& entry : fs::directory_iterator(source_dir / ex.base_folder)) {
        if (!entry.is_regular_file() || !is_input_file(entry.path())) continue;
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
        if (entry.path().extension() == ".zep") projects.push_back(entry.path().filename().string());
      }
    }
    for (const auto& [file, text] : ex.files) {
      std::ofstream(dir.path() / file, std::ios::binary) << text;
      if (fs::path(file).extension() == ".zep" &&
          std::find(projects.begin(), projects.end(), file) == projects.end())
        projects.push_back(file);
    }
    zeltest::RunResult run;
    if (ex.files.count("run.sh")) {
      // A pipeline example: its script calls the program by name, as a user's script
      // would, and writes summary.txt itself.
      const char* path = std::getenv("PATH");
      const std::string bin_dir = fs::path(ZEL_BINARY).parent_path().string();
      const std::string env_path = "PATH=" + bin_dir + ":" + (path ? path : "");
      if (ex.files.count("setup.sh")) {
        const zeltest::RunResult setup = zeltest::run_program(dir.path(), {"env", env_path, "sh", "setup.sh"});
        ASSERT_EQ(setup.status, 0) << setup.err;
      }
      run = zeltest::run_program(dir.path(), {"env", env_path, "sh", "run.sh"});
    } else {
      ASSERT_EQ(projects.size(), 1u) << "an example runs one project";
      run = zeltest::run_zelsumstat(dir.path(), {projects[0], "summary.txt", "0", "1"});
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), ex.summary);
  }
  // Every folder of examples/ that holds a project is shown, with its line, in the guide.
  std::set<std::string> folders;
  for (auto it = fs::recursive_directory_iterator(source_dir / "examples"); it != fs::recursive_directory_iterator(); ++it) {
    // Result folders of earlier runs hold copies of their projects.
    if (it->is_directory() && it->path().extension() == ".res") it.disable_recursion_pending();
    if (it->path().extension() == ".zep") folders.insert(folder_key(fs::relative(it->path().parent_path(), source_dir)));
  }
  for (const std::string& folder : folders) EXPECT_TRUE(covered_folders.count(folder)) << folder;
}

}  // namespace

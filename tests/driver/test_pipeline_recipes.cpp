#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = fs::path(ZEL_TEST_DATA_DIR) / ".." / "..";

// The files of each recipe of docs/pipelines.md, by recipe: the guide marks each file
// with a line "<!-- recipe NAME: FILE -->" before its code block.
std::map<std::string, std::map<std::string, std::string>> pipeline_recipes() {
  std::map<std::string, std::map<std::string, std::string>> recipes;
  std::istringstream in(zeltest::read_file(source_dir / "docs" / "pipelines.md"));
  const std::regex marker(R"(^<!-- recipe ([a-z]+): (\S+) -->$)");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_match(line, m, marker)) continue;
    std::string& text = recipes[m[1]][m[2]];
    bool in_block = false;
    while (std::getline(in, line)) {
      if (line.starts_with("```")) {
        if (in_block) break;
        in_block = true;
      } else if (in_block) {
        text += line + "\n";
      }
    }
  }
  return recipes;
}

// The header line and the values line of examples/example.zep (the guide's own example:
// its values are checked there).
const std::string example_header =
    "K_1\tK_2\tmean_K\tH_1\tH_2\tmean_H\tS_1\tS_2\ttot_S\tD_1\tD_2\tFS_1\tFS_2\tPi_1\tPi_2\tFST\tFST_2_1\t\n";
const std::string example_values =
    "3\t2\t2.5\t0.833333\t0.5\t0.666667\t3\t1\t4\t-0.754451\t-0.612372\t-0.287682\t0.17185\t1.5\t0.5\t0.333333\t"
    "0.333333\t\n";

// What a recipe needs (a program, and a text its version shows), whether its table names
// each row's project, and how it names the project "sims/sim_3" that failed.
struct RecipeKind {
  std::string tool;
  std::string version_shows;
  bool named_rows;
  std::string failure_said;
};

const std::string wrote_no_line = "sims/sim_3 wrote no line: run it again\n";
const std::map<std::string, RecipeKind> kinds = {
    {"xargs", {"xargs", "", false, wrote_no_line}},
    // Another program of that name (moreutils') runs no recipe of GNU parallel.
    {"parallel", {"parallel", "GNU parallel", true, wrote_no_line}},
    {"slurm", {"bash", "", false, wrote_no_line}},
    {"snakemake", {"snakemake", "", false, "wildcards: id=sim_3\n"}},
};

// Why a recipe cannot be run here; empty when it can.
std::string missing_tool(const fs::path& dir, const RecipeKind& kind) {
  if (!zeltest::program_on_path(kind.tool)) return kind.tool + " is not installed";
  if (kind.version_shows.empty()) return "";
  const zeltest::RunResult version = zeltest::run_program(dir, {kind.tool, "--version"});
  if (version.out.find(kind.version_shows) == std::string::npos) return kind.tool + " is not " + kind.version_shows;
  return "";
}

// Runs a recipe in `dir`, as its guide says, with the program on the PATH.
zeltest::RunResult run_recipe(const fs::path& dir, const std::map<std::string, std::string>& files, int projects) {
  const char* path = std::getenv("PATH");
  const std::string env_path = "PATH=" + fs::path(ZEL_BINARY).parent_path().string() + ":" + (path ? path : "");
  for (const auto& [file, text] : files) zeltest::write_text(dir / file, text);
  if (files.count("run.sh")) return zeltest::run_program(dir, {"env", env_path, "sh", "run.sh"});
  // A job array: every task with its variables set, as the scheduler would, then the join.
  for (int task = 1; task <= projects; ++task)
    zeltest::run_program(dir, {"env", env_path, "SLURM_SUBMIT_DIR=" + dir.string(),
                               "SLURM_ARRAY_TASK_ID=" + std::to_string(task), "bash", "job.sh"});
  return zeltest::run_program(dir, {"env", env_path, "sh", "join.sh"});
}

// Each recipe of the guide for many calls, run as written on six projects: once all
// succeed, and again with one project that now fails (a project file cut short). The
// first round joins the lines of the six projects in their order after the header; the
// second says which project failed, ends with a status other than 0, and no line of the
// first round passes for the failed project's: its row has no values, or no table is made.
TEST(PipelineRecipes, EachRecipeJoinsTheLinesAndSaysWhichProjectFailed) {
  const auto recipes = pipeline_recipes();
  for (const char* name : {"xargs", "parallel", "slurm"}) EXPECT_TRUE(recipes.count(name)) << name;
  for (const auto& [name, files] : recipes) {
    SCOPED_TRACE("recipe " + name);
    ASSERT_TRUE(kinds.count(name)) << "a recipe this test does not know";
    const RecipeKind& kind = kinds.at(name);
    zeltest::TempDir dir;
    if (const std::string missing = missing_tool(dir.path(), kind); !missing.empty()) {
      std::cerr << "the recipe " << name << " of docs/pipelines.md was not run: " << missing << "\n";
      continue;
    }
    for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"})
      fs::copy_file(source_dir / "examples" / file, dir.path() / file);
    fs::create_directory(dir.path() / "sims");
    const int projects = 6;
    for (int i = 1; i <= projects; ++i)
      fs::copy_file(dir.path() / "example.zep", dir.path() / "sims" / ("sim_" + std::to_string(i) + ".zep"));
    const auto row = [&kind](int i, const std::string& line) {
      return kind.named_rows ? "sims/sim_" + std::to_string(i) + "\t" + line : line;
    };

    const zeltest::RunResult all = run_recipe(dir.path(), files, projects);
    EXPECT_EQ(all.status, 0) << all.err;
    std::string joined = kind.named_rows ? "project\t" + example_header : example_header;
    for (int i = 1; i <= projects; ++i) joined += row(i, example_values);
    EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), joined);

    zeltest::write_text(dir.path() / "sims" / "sim_3.zep", "[Profile]\n  NbSamples=2\n");
    const zeltest::RunResult one_failed = run_recipe(dir.path(), files, projects);
    EXPECT_NE(one_failed.status, 0);
    EXPECT_NE(one_failed.err.find(kind.failure_said), std::string::npos) << one_failed.err;
    if (kind.named_rows) {
      std::string expected = "project\t" + example_header;
      for (int i = 1; i <= projects; ++i) expected += row(i, i == 3 ? "\n" : example_values);
      EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), expected);
    } else {
      EXPECT_FALSE(fs::exists(dir.path() / "summary.txt"));
    }
  }
}

}  // namespace

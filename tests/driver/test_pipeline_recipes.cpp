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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizer_build = true;
#elif defined(__has_feature)
constexpr bool sanitizer_build = __has_feature(address_sanitizer);
#else
constexpr bool sanitizer_build = false;
#endif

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

// Runs a recipe in `dir`, as its guide says, with the program on the PATH, its script
// `script` (run.sh by default) where it has one, and the variables `more` set.
zeltest::RunResult run_recipe(const fs::path& dir, const std::map<std::string, std::string>& files, int projects,
                              const std::vector<std::string>& more = {}, const std::string& script = "run.sh") {
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {"env", "PATH=" + fs::path(ZEL_BINARY).parent_path().string() + ":" +
                                             (path ? path : "")};
  env.insert(env.end(), more.begin(), more.end());
  const auto command = [&env](std::vector<std::string> words) {
    words.insert(words.begin(), env.begin(), env.end());
    return words;
  };
  for (const auto& [file, text] : files) zeltest::write_text(dir / file, text);
  if (files.count("run.sh")) return zeltest::run_program(dir, command({"sh", script}));
  // A job array: every task with its variables set, as the scheduler would, then the join.
  for (int task = 1; task <= projects; ++task)
    zeltest::run_program(dir, command({"SLURM_SUBMIT_DIR=" + dir.string(), "SLURM_ARRAY_TASK_ID=" + std::to_string(task),
                                       "bash", "job.sh"}));
  return zeltest::run_program(dir, command({"sh", "join.sh"}));
}

// Lays out `projects` copies of the example project as sims/sim_<n>.zep.
void lay_out_projects(const fs::path& dir, int projects) {
  fs::create_directories(dir / "sims");
  for (int i = 1; i <= projects; ++i)
    fs::copy_file(dir / "example.zep", dir / "sims" / ("sim_" + std::to_string(i) + ".zep"),
                  fs::copy_options::overwrite_existing);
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
    const int projects = 6;
    lay_out_projects(dir.path(), projects);
    const auto row = [&kind](int i, const std::string& line) {
      return kind.named_rows ? "sims/sim_" + std::to_string(i) + "\t" + line : line;
    };
    const auto joined = [&](int n) {
      std::string text = kind.named_rows ? "project\t" + example_header : example_header;
      for (int i = 1; i <= n; ++i) text += row(i, example_values);
      return text;
    };

    const zeltest::RunResult all = run_recipe(dir.path(), files, projects);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), joined(projects));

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

    // The step that runs again only the projects that wrote no whole line: the mended
    // one, and one whose output is empty (a call killed before its text was whole); a
    // project done before is not run again (here it would now fail).
    if (files.count("rerun.sh")) {
      SCOPED_TRACE("run again");
      fs::copy_file(dir.path() / "example.zep", dir.path() / "sims" / "sim_3.zep", fs::copy_options::overwrite_existing);
      zeltest::write_text(dir.path() / "sims" / "sim_4_ss.txt", "");
      zeltest::write_text(dir.path() / "sims" / "sim_1.zep", "[Profile]\n  NbSamples=2\n");
      const zeltest::RunResult again = run_recipe(dir.path(), files, projects, {}, "rerun.sh");
      EXPECT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), joined(projects));
    }
  }
}

// The recipes hold for more projects than a command line takes: with the system's limit
// on the size of a command line lowered (by the library of injected faults, preloaded
// into the shells of the recipe), a list of the projects on one command line would be
// refused, and the table would hold the header alone.
TEST(PipelineRecipes, EachRecipeRunsMoreProjectsThanACommandLineTakes) {
  if (sanitizer_build)
    GTEST_SKIP() << "the fault library of a sanitizer build loads only into programs built with the sanitizer, "
                    "and the recipes' shells are not";
  const auto recipes = pipeline_recipes();
  for (const char* name : {"xargs", "parallel", "slurm"}) {
    SCOPED_TRACE(std::string("recipe ") + name);
    ASSERT_TRUE(recipes.count(name));
    const RecipeKind& kind = kinds.at(name);
    zeltest::TempDir dir;
    if (const std::string missing = missing_tool(dir.path(), kind); !missing.empty()) {
      std::cerr << "the recipe " << name << " of docs/pipelines.md was not run: " << missing << "\n";
      continue;
    }
    for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"})
      fs::copy_file(source_dir / "examples" / file, dir.path() / file);
    // 25 projects take about 380 bytes on one command line, the longest command of a
    // recipe about 100.
    const int projects = 25;
    lay_out_projects(dir.path(), projects);
    const zeltest::RunResult all = run_recipe(dir.path(), recipes.at(name), projects,
                                              {std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY, "ZEL_FAULT_ARGS=300"});
    EXPECT_EQ(all.status, 0) << all.err;
    std::string joined = kind.named_rows ? "project\t" + example_header : example_header;
    for (int i = 1; i <= projects; ++i)
      joined += (kind.named_rows ? "sims/sim_" + std::to_string(i) + "\t" : std::string()) + example_values;
    EXPECT_EQ(zeltest::read_file(dir.path() / "summary.txt"), joined);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/build_kind.h"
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
    {"serial", {"sh", "", false, "sims/sim_3 wrote no line: rerun.sh goes on from it\n"}},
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

const char* const no_preload_into_shells =
    "the fault library of a sanitizer build loads only into programs built with the sanitizer, and the recipes' "
    "shells are not";

// A stand-in for the scheduler's sbatch, on the PATH of a recipe: it notes each array it
// is given in "arrays.txt" and, unless SBATCH_NOTE_ONLY is set, runs each task of the
// array one after another, as the scheduler would run them.
const char* const fake_sbatch = R"(#!/bin/sh
tasks=${1#--array=}
echo "$tasks" >> arrays.txt
[ -z "$SBATCH_NOTE_ONLY" ] || exit 0
shift
for part in $(echo "${tasks%\%*}" | tr ',' ' '); do
  i=${part%-*}
  while [ "$i" -le "${part#*-}" ]; do
    SLURM_SUBMIT_DIR="$PWD" SLURM_ARRAY_TASK_ID="$i" bash "$@"
    i=$((i + 1))
  done
done
)";

// A round of a recipe of the guide in a folder of its own: the example's settings and
// `projects` copies of the example project as sims/sim_<n>.zep, the recipe's files, a
// `bin/` folder on the PATH before the program's (the stand-in sbatch, and whatever a
// test puts there).
class RecipeRound {
 public:
  RecipeRound(const std::string& name, const std::map<std::string, std::string>& files, int projects)
      : files_(files), kind_(kinds.at(name)), projects_(projects) {
    missing_ = missing_tool(dir_.path(), kind_);
    for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"})
      fs::copy_file(source_dir / "examples" / file, dir_.path() / file);
    lay_out_projects(projects);
    fs::create_directory(at("bin"));
    zeltest::write_text(at("bin/sbatch"), fake_sbatch);
    fs::permissions(at("bin/sbatch"), fs::perms::owner_all);
    for (const auto& [file, text] : files_) zeltest::write_text(at(file), text);
  }

  // Why the recipe cannot be run here; empty when it can.
  const std::string& missing() const { return missing_; }
  fs::path at(const std::string& name) const { return dir_.path() / name; }
  const RecipeKind& kind() const { return kind_; }

  // Lays out `projects` copies of the example project as sims/sim_<n>.zep.
  void lay_out_projects(int projects) const {
    fs::create_directories(at("sims"));
    for (int i = 1; i <= projects; ++i)
      fs::copy_file(at("example.zep"), at("sims/sim_" + std::to_string(i) + ".zep"), fs::copy_options::overwrite_existing);
  }

  // From now on no file the recipe's own programs write may grow past `blocks` blocks of
  // 512 bytes (`ulimit -S -f`), as on a disk that fills; the calls of the program are not
  // held to it (a stand-in on the PATH lifts it): what a full disk does to a call is
  // tested with the call.
  void limit_files(int blocks) {
    file_blocks_ = std::to_string(blocks);
    zeltest::write_text(at("bin/zelsumstat"), "#!/bin/sh\nulimit -S -f unlimited && exec '" +
                                                  std::string(ZEL_BINARY) + "' \"$@\"\n");
    fs::permissions(at("bin/zelsumstat"), fs::perms::owner_all);
  }

  // Runs the recipe's step `script` alone, with the variables `more` set.
  zeltest::RunResult run_step(const std::string& script, const std::vector<std::string>& more = {}) const {
    return run_command({"sh", script}, more);
  }

  // Runs a step of the recipe as its guide says, with the variables `more` set: its
  // script `script` where it has one; for a job array, every task with its variables set
  // (as the scheduler would), or the array's step `script`, and then the join.
  zeltest::RunResult run(const std::string& script = "run.sh", const std::vector<std::string>& more = {}) const {
    if (!files_.count("join.sh")) return run_step(script, more);
    if (files_.count(script)) {
      const zeltest::RunResult step = run_step(script, more);
      if (step.status != 0) return step;
    } else {
      for (int task = 1; task <= projects_; ++task)
        run_command({"SLURM_SUBMIT_DIR=" + dir_.path().string(), "SLURM_ARRAY_TASK_ID=" + std::to_string(task), "bash",
                     "job.sh"},
                    more);
    }
    return run_step("join.sh", more);
  }

  // The row of project i with the line `line`.
  std::string row(int i, const std::string& line) const {
    return kind_.named_rows ? "sims/sim_" + std::to_string(i) + "\t" + line : line;
  }
  // The table of the first n projects, all of which wrote their line.
  std::string joined(int n) const {
    std::string text = kind_.named_rows ? "project\t" + example_header : example_header;
    for (int i = 1; i <= n; ++i) text += row(i, example_values);
    return text;
  }

 private:
  // Runs `words` in the round's folder with the recipe's PATH and the variables `more`.
  zeltest::RunResult run_command(std::vector<std::string> words, const std::vector<std::string>& more) const {
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {"env", "PATH=" + at("bin").string() + ":" +
                                               fs::path(ZEL_BINARY).parent_path().string() + ":" + (path ? path : "")};
    env.insert(env.end(), more.begin(), more.end());
    if (!file_blocks_.empty())
      words.insert(words.begin(), {"sh", "-c", "ulimit -S -f " + file_blocks_ + " && exec env \"$@\"", "sh"});
    words.insert(words.begin(), env.begin(), env.end());
    return zeltest::run_program(dir_.path(), words);
  }

  zeltest::TempDir dir_;
  std::string file_blocks_;
  std::map<std::string, std::string> files_;
  RecipeKind kind_;
  int projects_;
  std::string missing_;
};

// The recipes of the guide, each checked to be one this test knows.
std::map<std::string, std::map<std::string, std::string>> known_recipes() {
  auto recipes = pipeline_recipes();
  for (const char* name : {"xargs", "parallel", "slurm", "serial"}) EXPECT_TRUE(recipes.count(name)) << name;
  for (const auto& [name, files] : recipes) EXPECT_TRUE(kinds.count(name)) << "a recipe this test does not know: " << name;
  std::erase_if(recipes, [](const auto& recipe) { return !kinds.count(recipe.first); });
  return recipes;
}

bool skipped(const std::string& name, const RecipeRound& round) {
  if (round.missing().empty()) return false;
  std::cerr << "the recipe " << name << " of docs/pipelines.md was not run: " << round.missing() << "\n";
  return true;
}

// Each recipe of the guide for many calls, run as written on six projects: once all
// succeed, and again with one project that now fails (a project file cut short). The
// first round joins the lines of the six projects in their order after the header; the
// second says which project failed, ends with a status other than 0, and no line of the
// first round passes for the failed project's: its row has no values, or no table is made.
TEST(PipelineRecipes, EachRecipeJoinsTheLinesAndSaysWhichProjectFailed) {
  const int projects = 6;
  for (const auto& [name, files] : known_recipes()) {
    SCOPED_TRACE("recipe " + name);
    const RecipeRound round(name, files, projects);
    if (skipped(name, round)) continue;
    const zeltest::RunResult all = round.run();
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), round.joined(projects));

    zeltest::write_text(round.at("sims/sim_3.zep"), "[Profile]\n  NbSamples=2\n");
    const zeltest::RunResult one_failed = round.run();
    EXPECT_NE(one_failed.status, 0);
    EXPECT_NE(one_failed.err.find(round.kind().failure_said), std::string::npos) << one_failed.err;
    // The call's own messages go into a file beside its project, not to the terminal.
    EXPECT_EQ(one_failed.err.find("zelsumstat:"), std::string::npos) << one_failed.err;
    EXPECT_TRUE(zeltest::read_file(round.at("sims/sim_3_err.txt")).starts_with("zelsumstat: the project file"));
    if (round.kind().named_rows) {
      std::string expected = "project\t" + example_header;
      for (int i = 1; i <= projects; ++i) expected += round.row(i, i == 3 ? "\n" : example_values);
      EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), expected);
    } else {
      EXPECT_FALSE(fs::exists(round.at("summary.txt")));
    }

    // The step that runs again only the projects that wrote no whole line: the mended
    // one, and one whose output is empty; a project done before is not run again (here
    // it would now fail).
    if (files.count("rerun.sh")) {
      SCOPED_TRACE("run again");
      fs::copy_file(round.at("example.zep"), round.at("sims/sim_3.zep"), fs::copy_options::overwrite_existing);
      zeltest::write_text(round.at("sims/sim_4_ss.txt"), "");
      zeltest::write_text(round.at("sims/sim_2.zep"), "[Profile]\n  NbSamples=2\n");
      const zeltest::RunResult again = round.run("rerun.sh");
      EXPECT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), round.joined(projects));
    }
  }
}

// Each recipe holds where a call is killed (here by the library of injected faults, at
// its 20th change of a file in its private folder, as a scheduler's kill at a time
// limit): the round names the project, and the step that runs again runs it, removes
// what the killed call left in its result folder, and never takes a file of it for a
// project: the table holds each project's line once, in order.
TEST(PipelineRecipes, ACallKilledLeavesNothingTheRecipesTakeForAProject) {
  if (zeltest::sanitizer_build) GTEST_SKIP() << no_preload_into_shells;
  const int projects = 6;
  for (const auto& [name, files] : known_recipes()) {
    SCOPED_TRACE("recipe " + name);
    if (!files.count("rerun.sh")) continue;
    const RecipeRound round(name, files, projects);
    if (skipped(name, round)) continue;
    fs::create_symlink(ZEL_PRELOADABLE_BINARY, round.at("bin/zelsumstat"));
    const zeltest::RunResult killed = round.run(
        "run.sh", {std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY, "ZEL_FAULT_KILL=sims/sim_3.res/.run_:20"});
    EXPECT_NE(killed.status, 0);
    EXPECT_NE(killed.err.find(round.kind().failure_said), std::string::npos) << killed.err;
    const auto left_behind = [&round] {
      int folders = 0;
      for (const auto& entry : fs::recursive_directory_iterator(round.at("sims")))
        folders += entry.path().filename().string().starts_with(".run_") ? 1 : 0;
      return folders;
    };
    EXPECT_EQ(left_behind(), 1);
    fs::remove(round.at("bin/zelsumstat"));
    const zeltest::RunResult again = round.run("rerun.sh");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), round.joined(projects));
    EXPECT_EQ(left_behind(), 0);
  }
}

// The recipes hold for more projects than a command line takes: with the system's limit
// on the size of a command line lowered (by the library of injected faults, preloaded
// into the shells of the recipe), a list of the projects on one command line would be
// refused, and the table would hold the header alone.
TEST(PipelineRecipes, EachRecipeRunsMoreProjectsThanACommandLineTakes) {
  if (zeltest::sanitizer_build) GTEST_SKIP() << no_preload_into_shells;
  // 60 projects take about 1000 bytes on one command line, the longest command of a
  // recipe (an awk program) under 500.
  const int projects = 60;
  for (const auto& [name, files] : known_recipes()) {
    SCOPED_TRACE("recipe " + name);
    if (name == "snakemake") continue;
    const RecipeRound round(name, files, projects);
    if (skipped(name, round)) continue;
    const zeltest::RunResult all =
        round.run("run.sh", {std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY, "ZEL_FAULT_ARGS=700"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), round.joined(projects));
  }
}

// The job array's step that runs again the tasks whose project wrote no line gives their
// numbers as ranges, in submissions each of which a command line takes: 25,000 projects
// without a line (as a round that was stopped early leaves them) give one range, where
// their numbers one by one (147 kB) pass the 128 kB a single argument may hold; numbers
// apart stay apart.
TEST(PipelineRecipes, TheJobArrayRunsAgainInRangesAtAnyScale) {
  const auto recipes = known_recipes();
  ASSERT_TRUE(recipes.count("slurm") && recipes.at("slurm").count("rerun.sh"));
  RecipeRound round("slurm", recipes.at("slurm"), 0);
  for (int i = 1; i <= 25000; ++i) zeltest::write_text(round.at("sims/sim_" + std::to_string(i) + ".zep"), "");
  for (const int done : {3, 5, 6, 24999}) zeltest::write_text(round.at("sims/sim_" + std::to_string(done) + "_ss.txt"), "1\n");
  const zeltest::RunResult again = round.run("rerun.sh", {"SBATCH_NOTE_ONLY=1"});
  EXPECT_EQ(zeltest::read_file(round.at("arrays.txt")), "1-2,4,7-24998,25000%100\n") << again.err;
}

// A disk that fills before the step that runs again: where no file may grow past 2 kB
// (`ulimit -f`), the table of 25 projects (about 2.6 kB) cannot be made again. The step
// ends with a status other than 0 and leaves no table cut short, neither at the table's
// name nor beside it: the table made before stays whole, or none is there; a step that
// ends with 0 leaves the whole table. Once the disk takes more, the step makes the whole
// table.
TEST(PipelineRecipes, ADiskThatFillsLeavesNoCutTable) {
  const int projects = 25;
  for (const auto& [name, files] : known_recipes()) {
    SCOPED_TRACE("recipe " + name);
    if (!files.count("rerun.sh")) continue;
    RecipeRound round(name, files, projects);
    if (skipped(name, round)) continue;
    const std::string whole = round.joined(projects);
    const zeltest::RunResult all = round.run();
    ASSERT_EQ(all.status, 0) << all.err;
    round.limit_files(4);
    const zeltest::RunResult full = round.run("rerun.sh", {"SBATCH_NOTE_ONLY=1"});
    if (name != "serial") {
      EXPECT_NE(full.status, 0);
    }
    if (full.status == 0 || fs::exists(round.at("summary.txt"))) {
      EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), whole);
    }
    for (const auto& entry : fs::directory_iterator(round.at(".")))
      EXPECT_TRUE(entry.path().filename() == "summary.txt" || !entry.path().filename().string().starts_with("summary"))
          << entry.path().filename() << " is left, of " << zeltest::read_file(entry.path()).size() << " bytes";
    round.limit_files(1 << 20);
    const zeltest::RunResult again = round.run("rerun.sh", {"SBATCH_NOTE_ONLY=1"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), whole);
  }
}

// The recipes go through their list of projects with a few processes whatever its
// length: run again on a round of 25 projects that all wrote their line, a step starts
// fewer programs than there are projects (a loop that counted each output's lines
// started one per project, twice).
TEST(PipelineRecipes, ARunAgainGoesThroughTheProjectsWithAFewProcesses) {
  if (zeltest::sanitizer_build) GTEST_SKIP() << no_preload_into_shells;
  const int projects = 25;
  for (const auto& [name, files] : known_recipes()) {
    SCOPED_TRACE("recipe " + name);
    if (!files.count("rerun.sh")) continue;
    const RecipeRound round(name, files, projects);
    if (skipped(name, round)) continue;
    ASSERT_EQ(round.run().status, 0);
    const zeltest::RunResult again =
        round.run("rerun.sh", {std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY,
                               "ZEL_FAULT_EXECS=" + round.at("execs.txt").string(), "SBATCH_NOTE_ONLY=1"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(zeltest::read_file(round.at("summary.txt")), round.joined(projects));
    const std::string execs = zeltest::read_file(round.at("execs.txt"));
    EXPECT_LT(std::count(execs.begin(), execs.end(), '\n'), projects) << execs;
  }
}

}  // namespace

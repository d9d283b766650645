#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/ran3.h"
#include "core/message_log.h"
#include "driver/core_driver.h"
#include "driver/program.h"
#include "driver/project.h"
#include "driver/run_file.h"
#include "input/profile_settings.h"
#include "output/sum_stats.h"
#include "output/xml_tag.h"
#include "simulation/simulated_sample.h"
#include "simulation/tree.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using zeltest::read_file;
using zeltest::TempDir;

const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";

// The profile, result form and run date that the calls of a test leave behind, put back
// for the tests that follow in this process.
struct PutBack {
  PutBack() = default;
  PutBack(const PutBack&) = delete;
  PutBack& operator=(const PutBack&) = delete;
  ~PutBack() {
    data_type_code = type;
    locus_separator = separator;
    xml_output = xml;
    run_time_tag = tag;
  }
  int type = data_type_code;
  char separator = locus_separator;
  bool xml = xml_output;
  my_string tag = run_time_tag;
};

// The batch files whose rows hold no value drawn at random.
constexpr const char* kSwitches = "switches\n_GENE_DIVERSITY_ 1\n_MOLECULAR_DIVERSITY_ 1\n_ALLELE_FREQS_ 1\n";

// A project of the examples with its own settings and definitions, in a folder of its
// own: the DNA one gives no locus separator, the microsatellite one separates loci by
// blanks.
struct Call {
  const char* project;
  const char* folder;  // in examples/, of its settings and definitions
  void lay_out(const fs::path& dir) const {
    fs::copy_file(examples / folder / project, dir / project);
    fs::copy_file(examples / folder / "zel_run.zes", dir / "zel_run.zes");
    fs::copy_file(examples / folder / "ssdefs.txt", dir / "ssdefs.txt");
    zeltest::write_text(dir / "glbstreams.txt", kSwitches);
  }
  std::vector<std::string> args() const { return {project, "ss.txt", "0", "1", "run_silent"}; }
};

const Call dna{"example.zep", "."};
const Call microsat{"microsat.zep", "microsat"};

// What a call leaves that a later call must not change: the summary lines and the
// batch summary files.
std::map<std::string, std::string> left_by_call(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "ss.txt" || entry.path().extension() == ".sum") files[name] = read_file(entry.path());
  }
  return files;
}

// The call as the program alone makes it, in a process of its own.
std::map<std::string, std::string> alone(const Call& call) {
  TempDir dir;
  call.lay_out(dir.path());
  std::vector<std::string> command{ZEL_BINARY};
  for (const std::string& a : call.args()) command.push_back(a);
  const zeltest::RunResult r = zeltest::run_program(dir.path(), command);
  EXPECT_EQ(r.status, 0) << r.err;
  return left_by_call(dir.path());
}

// The calls one after the other in this process, each in a working folder of its own.
std::vector<std::map<std::string, std::string>> in_turn(const std::vector<const Call*>& calls) {
  const fs::path saved = fs::current_path();
  std::vector<std::map<std::string, std::string>> left;
  for (const Call* call : calls) {
    TempDir dir;
    call->lay_out(dir.path());
    fs::current_path(dir.path());
    std::ostringstream out, err;
    EXPECT_EQ(run_program(call->args(), out, err), 0) << err.str();
    fs::current_path(saved);
    left.push_back(left_by_call(dir.path()));
  }
  return left;
}

// A library that runs two different projects in one process gets from each call what
// the program alone gives it, in either order: nothing one call sets reaches the next.
TEST(SeparateCalls, TwoProjectsInOneProcessGiveTheLinesOfTwoProcesses) {
  const PutBack put_back;
  const auto dna_alone = alone(dna);
  const auto microsat_alone = alone(microsat);
  ASSERT_TRUE(dna_alone.contains("ss.txt"));
  ASSERT_TRUE(microsat_alone.contains("gen_div.sum"));

  const auto dna_first = in_turn({&dna, &microsat});
  EXPECT_EQ(dna_first[0], dna_alone);
  EXPECT_EQ(dna_first[1], microsat_alone);
  const auto microsat_first = in_turn({&microsat, &dna});
  EXPECT_EQ(microsat_first[0], microsat_alone);
  EXPECT_EQ(microsat_first[1], dna_alone);
}

// The descriptors this process holds, by number.
std::set<std::string> open_descriptors() {
  std::set<std::string> held;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) held.insert(entry.path().filename().string());
  return held;
}

// A library that runs calls one after another closes every file each call opened: a
// program that runs thousands of them would otherwise reach its limit of open files.
TEST(SeparateCalls, ACallInTheLibraryLeavesNoFileOpen) {
  if (!fs::is_directory("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count the open files by";
  const PutBack put_back;
  (void)in_turn({&dna});  // what the library opens once for the process stays open
  const std::set<std::string> before = open_descriptors();
  (void)in_turn({&dna, &microsat});
  EXPECT_EQ(open_descriptors(), before);
}

// A simulation the library runs between two seeded calls, on another number of sites,
// leaves nothing that the next call's simulations meet: the P-values of Tajima's and
// Fu's tests, drawn from the seed, come out as the first call's.
TEST(SeparateCalls, ASimulationBetweenTwoSeededCallsChangesNoDraw) {
  const PutBack put_back;
  struct Unseed {
    ~Unseed() { set_ran3_fixed_seed(0); }
  } unseed;
  const auto seeded_call = [] {
    set_ran3_fixed_seed(-20261218);
    TempDir dir;
    dna.lay_out(dir.path());
    zeltest::write_text(dir.path() / "glbstreams.txt", "switches\n_TAJIMA_ 1\n_FU_FS_ 1\n");
    const fs::path saved = fs::current_path();
    fs::current_path(dir.path());
    std::ostringstream out, err;
    EXPECT_EQ(run_program(dna.args(), out, err), 0) << err.str();
    fs::current_path(saved);
    return left_by_call(dir.path());
  };
  const auto first = seeded_call();
  ASSERT_TRUE(first.contains("tajima.sum"));
  ASSERT_TRUE(first.contains("fu_fs.sum"));

  TTree tree;
  MutationSettings m;
  m.rate = 2.0;
  m.num_sites = 4;
  m.model = 2;
  simulate_neutral_sample(tree, 6, m);
  EXPECT_EQ(seeded_call(), first);
}

// The files an exploring call writes into the result folder of `project`; of its log,
// which holds times, only the numbered lines.
std::map<std::string, std::string> explored(const fs::path& dir, const std::string& project) {
  std::map<std::string, std::string> files;
  const fs::path folder = dir / (fs::path(project).stem().string() + ".res");
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "Zelmoran_log.txt") {
      files[name] = read_file(entry.path());
      continue;
    }
    std::istringstream log(read_file(entry.path()));
    for (std::string line; std::getline(log, line);)
      if (line.find(" #[") != std::string::npos) files[name] += line + "\n";
  }
  return files;
}

// A microsatellite project that separates its loci by blanks, and a project of
// haplotype frequencies, which gives no separator.
const fs::path microsat_project = examples / "microsat" / "microsat.zep";
const fs::path frequency_project = fs::path(ZEL_TEST_DATA_DIR) / "datatypes" / "frequency_three_samples.zep";

// Explored by the library's example program, in a process of its own.
std::map<std::string, std::string> explored_alone(const fs::path& project) {
  TempDir dir;
  fs::copy_file(project, dir.path() / project.filename());
  const zeltest::RunResult r =
      zeltest::run_program(dir.path(), {ZEL_EXPLORE_EXAMPLE, project.filename().string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return explored(dir.path(), project.filename().string());
}

// Explored by calls of the core driver one after the other in this process, each with
// a run file of its own folder, its working folder meanwhile.
std::vector<std::map<std::string, std::string>> explored_in_turn(const std::vector<fs::path>& projects) {
  const fs::path saved = fs::current_path();
  std::vector<std::map<std::string, std::string>> left;
  for (const fs::path& project : projects) {
    TempDir dir;
    fs::copy_file(project, dir.path() / project.filename());
    fs::current_path(dir.path());
    zeltest::write_text(dir.path() / Public::get_run_file_name(),
                        dir.path().string() + "\nexplore\n" + (dir.path() / project.filename()).string() +
                            "\n0\n0\nend\n");
    Diagnostics diagnostics;
    SumStats summary_stats;
    EXPECT_EQ(run_core_routine(dir.path().string() + "/", diagnostics, summary_stats), 0);
    message_log.close();
    fs::current_path(saved);
    left.push_back(explored(dir.path(), project.filename().string()));
  }
  return left;
}

// The profile a call reads is its project's alone: the locus separator of a project
// explored before does not pass to one that gives none.
TEST(SeparateCalls, AProjectExploredAfterAnotherHasItsOwnProfile) {
  const PutBack put_back;
  const auto microsat_alone = explored_alone(microsat_project);
  const auto frequency_alone = explored_alone(frequency_project);
  ASSERT_TRUE(frequency_alone.contains("zel_pro.txt"));
  EXPECT_NE(frequency_alone.at("zel_pro.txt").find("FREQUENCY=DataType;"), std::string::npos);

  const auto microsat_first = explored_in_turn({microsat_project, frequency_project});
  EXPECT_EQ(microsat_first[0], microsat_alone);
  EXPECT_EQ(microsat_first[1], frequency_alone);
  const auto frequency_first = explored_in_turn({frequency_project, microsat_project});
  EXPECT_EQ(frequency_first[0], frequency_alone);
  EXPECT_EQ(frequency_first[1], microsat_alone);
}

// Each call numbers the lines of its log from 1, as the program alone does.
TEST(SeparateCalls, EachCallNumbersTheLinesOfItsLogAfresh) {
  const PutBack put_back;
  TempDir source;
  std::string text = read_file(fs::path(ZEL_TEST_DATA_DIR) / "input" / "keyword_grammar.zep");
  const std::string frequency = "  Frequency=ABS\n";
  ASSERT_NE(text.find(frequency), std::string::npos);
  text.replace(text.find(frequency), frequency.size(), "  Frequency=ABSOLUTE\n");  // refused: a warning
  const fs::path project = source.path() / "k.zep";
  zeltest::write_text(project, text);

  const auto alone = explored_alone(project);
  ASSERT_TRUE(alone.contains("Zelmoran_log.txt"));
  EXPECT_EQ(alone.at("Zelmoran_log.txt").rfind("   1 #[WARNING # 1]", 0), 0u) << alone.at("Zelmoran_log.txt");
  const auto twice = explored_in_turn({project, project});
  EXPECT_EQ(twice[0], alone);
  EXPECT_EQ(twice[1], alone);
}

}  // namespace

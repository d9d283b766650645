#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// Two samples of one group, the first read from the file `extern_name`. By hand: s1
// {AAA x2, AAC x2}, s2 {ACC x2, ACA x2}; over the 16 pairs between the samples the sites
// differ 24 times, 4 times within each: SSD total 32/8 = 4, within 4/4 + 4/4 = 2, among
// 2; Vb = 2/6, Va = (2 - 2/6)/4 = 5/12; FST = (5/12)/(5/12 + 4/12) = 5/9.
const char* const fst_line = "0.555556\t\n";
const char* const first_sample = "h1 2 AAA\nh2 2 AAC\n";

std::string project_reading(const std::string& extern_name) {
  return "[Profile]\n  Title=\"two\"\n  NbSamples=2\n  DataType=DNA\n  GenotypicData=0\n  LocusSeparator=NONE\n"
         "  MissingData='?'\n[Data]\n  [[Samples]]\n    SampleName=\"s1\"\n    SampleSize=4\n"
         "    SampleData= EXTERN \"" + extern_name + "\"\n"
         "    SampleName=\"s2\"\n    SampleSize=4\n    SampleData={\n      h3 2 ACC\n      h4 2 ACA\n    }\n"
         "  [[Structure]]\n    StructureName=\"one\"\n    NbGroups=1\n    Group={\n      \"s1\"\n      \"s2\"\n    }\n";
}

// Writes the project (its first sample in `extern_name`) and the settings of an AMOVA.
void write_project(const fs::path& dir, const std::string& extern_name) {
  zeltest::write_text(dir / "p.zep", project_reading(extern_name));
  zeltest::write_text(dir / extern_name, first_sample);
  zeltest::write_text(dir / "zel_run.zes", "TaskNumber=512\nXMLOutput=0\nHaplAMOVA=1\nNumPermutationsAMOVA=0\n");
  zeltest::write_text(dir / "ssdefs.txt", "POP_LEVEL\nGLOBAL_FSTAT\n");
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Another process renames a folder of the call while it runs, right after the call's
// first write into its log, and puts a link in its place: its own folder for the run's
// folder (to a "home" of the caller's, with a file named as the project's EXTERN file),
// or another folder for the result folder. No file of the call goes through the link,
// none is removed through it; the call ends well, every file in the folder it made.
TEST(RunFolderPaths, ARenamedFolderRedirectsNoWriteAndNoRemoval) {
  struct Case {
    const char* what;
    const char* up;          // the folder swapped: levels above the log
    const char* results_in;  // where the folder made is once swapped
  };
  const Case cases[] = {
      {"the run's folder swapped for a link to the caller's home", "1", "p.res"},
      {"the result folder swapped for a link to another folder", "2", "p.res.moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zeltest::TempDir dir;
    write_project(dir.path(), "bashrc");
    const fs::path home = dir.path() / "home";
    fs::create_directory(home);
    zeltest::write_text(home / "bashrc", "the caller's own settings\n");
    fs::create_directory(dir.path() / "p.res");
    const fs::path target = std::string(c.up) == "1" ? home : dir.path() / "other";
    fs::create_directory(dir.path() / "other");
    const auto r = zeltest::run_zelsumstat_with_faults(
        dir.path(), {"p.zep", "out.txt", "0", "0"},
        {{"ZEL_FAULT_SWAP_FOLDER", "Zelmoran_log.txt:" + target.string()}, {"ZEL_FAULT_SWAP_UP", c.up}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), fst_line);
    EXPECT_EQ(zeltest::read_file(home / "bashrc"), "the caller's own settings\n");
    EXPECT_EQ(names_in(home), std::vector<std::string>{"bashrc"});
    EXPECT_TRUE(fs::is_empty(dir.path() / "other"));
    const fs::path results = dir.path() / c.results_in;
    EXPECT_NE(zeltest::read_file(results / "p.htm").find("END OF RUN NUMBER"), std::string::npos);
    EXPECT_NE(zeltest::read_file(results / "Zelmoran_log.txt").find("Successful run of p.zep"), std::string::npos);
  }
}

// A file named by EXTERN with the name of a file the run writes is read as the sample's
// data, and the run's own file is left whole in the result folder.
TEST(RunFolderPaths, AnExternFileNamedLikeAFileOfTheRunIsKeptApart) {
  for (const char* name : {"s1.txt", "MissDataPerLocus.txt", "Zelmoran_log.txt", "p.htm", "ftiens4.js"}) {
    SCOPED_TRACE(name);
    zeltest::TempDir dir;
    write_project(dir.path(), name);
    const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), fst_line);
    EXPECT_EQ(zeltest::read_file(dir.path() / "p.res" / "MissDataPerLocus.txt"),
              "Locus#\tFreq. missing data\n1\t0\n2\t0\n3\t0\n");
    EXPECT_NE(zeltest::read_file(dir.path() / "p.res" / "Zelmoran_log.txt").find("Successful run of p.zep"),
              std::string::npos);
    EXPECT_EQ(zeltest::read_file(dir.path() / name), first_sample);
  }
}

// A call killed while it runs leaves its folder in the result folder; nothing in it is
// named as a project, so that a search for projects ("*.zep") never takes it for one.
TEST(RunFolderPaths, AKilledCallLeavesNoFileNamedAsAProject) {
  zeltest::TempDir dir;
  write_project(dir.path(), "s1.zep");
  const auto r = zeltest::run_zelsumstat_with_faults(dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_KILL", "p.htm:1"}});
  EXPECT_EQ(r.status, -1);
  std::vector<std::string> left;
  std::size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path() / "p.res")) {
    files += e.is_regular_file() ? 1 : 0;
    if (e.path().extension() == ".zep") left.push_back(e.path().string());
  }
  EXPECT_GT(files, 0u);  // the killed call's files are there
  EXPECT_EQ(left, std::vector<std::string>{});
}

// A publishing that leaves the log in the run's folder names it there, where the log's
// last lines go.
TEST(RunFolderPaths, ALogThatStaysInTheRunsFolderIsNamedThere) {
  zeltest::TempDir dir;
  write_project(dir.path(), "s1.txt");
  fs::create_directories(dir.path() / "p.res" / "Zelmoran_log.txt");
  const auto r = zeltest::run_zelsumstat(dir.path(), {"p.zep", "out.txt", "0", "0"});
  EXPECT_EQ(r.status, 1);
  const std::string said = "; the log is p.res/.run_";
  const std::size_t at = r.err.find(said);
  ASSERT_NE(at, std::string::npos) << r.err;
  const std::string log = r.err.substr(at + 13, r.err.find('\n', at) - at - 13);
  EXPECT_TRUE(log.ends_with("/Zelmoran_log.txt")) << log;
  EXPECT_NE(zeltest::read_file(dir.path() / log).find("Error during run of p.zep"), std::string::npos);
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// Another user of the working folder renames a run file of their own onto the one a
// program wrote, the moment it is written: one in the translate mode that would convert
// the project over a file of the caller's. The program runs its own text as written and
// leaves the caller's file alone: zelsumstat appends its line, and a program that links
// the library and writes its own run file (the guide's explore example) explores.
TEST(RunFileReplaced, TheProgramRunsTheTextItWrote) {
  if (!zeltest::program_on_path("env")) GTEST_SKIP() << "no env program to preload the faults with";
  struct Case {
    const char* name;
    std::vector<std::string> command;
    const char* written;  // the file the program's own run writes
    std::string text;     // and its text
  };
  const std::vector<Case> cases = {
      {"zelsumstat", {ZEL_PRELOADABLE_BINARY, "p.zep", "out.txt", "0", "0"}, "out.txt", "2\t1\t1.5\t0.666667\t0\t\n"},
      {"a library program", {ZEL_EXPLORE_EXAMPLE, "p.zep"}, "p.res/samples.txt", "2\npop1\npop2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("notes.txt"), "my notes\n");
    zeltest::write_text(d.at("planted.txt"), d.dir.path().string() + "\ntranslate\nZelmoran\nMega\n" +
                                                 d.at("p.zep").string() + "\n" + d.at("notes.txt").string() + "\n");
    std::vector<std::string> command = {"env", std::string("LD_PRELOAD=") + ZEL_FAULT_LIBRARY,
                                        "ASAN_OPTIONS=verify_asan_link_order=0",
                                        "ZEL_FAULT_REPLACE=/zel_run_:" + d.at("planted.txt").string()};
    command.insert(command.end(), c.command.begin(), c.command.end());
    const auto r = zeltest::run_program(d.dir.path(), command);
    // The fault took place: the planted file is gone from its own name.
    EXPECT_FALSE(fs::exists(d.at("planted.txt")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zeltest::read_file(d.at(c.written)), c.text);
    EXPECT_EQ(zeltest::read_file(d.at("notes.txt")), "my notes\n");
  }
}

// Another user renames a file of theirs onto the run file's name the moment the call has
// written it: the call removes its run file only while the name holds the file it made,
// at its end as on a stop signal (SIGTERM once the summary line is written), so the
// other user's file survives under that name. Without the rename the run file goes.
TEST(RunFileReplaced, AFileRenamedOntoTheRunFileSurvivesTheCall) {
  if (!zeltest::program_on_path("env")) GTEST_SKIP() << "no env program to preload the faults with";
  const struct {
    const char* name;
    bool planted;
    bool stopped;
  } cases[] = {{"planted, whole call", true, false},
               {"planted, stop signal", true, true},
               {"own file, whole call", false, false},
               {"own file, stop signal", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    const std::string theirs = "someone else's text\n";
    zeltest::write_text(d.at("planted.txt"), theirs);
    std::map<std::string, std::string> faults;
    if (c.planted) faults["ZEL_FAULT_PLANT_AT_CLOSE"] = "/zel_run_:" + d.at("planted.txt").string();
    if (c.stopped) faults["ZEL_FAULT_SIGNAL"] = "out.txt:1";
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"}, faults);
    EXPECT_EQ(r.status, c.stopped ? -1 : 0) << r.err;
    std::vector<std::string> run_files;
    for (const auto& entry : fs::directory_iterator(d.dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("zel_run_")) run_files.push_back(name);
    }
    EXPECT_EQ(fs::exists(d.at("planted.txt")), !c.planted);
    if (c.planted) {
      ASSERT_EQ(run_files.size(), 1u);
      EXPECT_EQ(zeltest::read_file(d.at(run_files[0])), theirs);
    } else {
      EXPECT_TRUE(run_files.empty());
    }
  }
}

}  // namespace

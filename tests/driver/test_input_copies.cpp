#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// The copy of the project is a new file, never one that was there: a file put at its
// name the moment before it is made (by another user who can write the folder; here a
// hard link of another file, which a write through it would change) is left as it is,
// and the call reads the project itself.
TEST(InputCopies, TheProjectsCopyIsNeverWrittenIntoAFileThatTookItsName) {
  CallDir d;
  zeltest::write_text(d.at("victim.txt"), "the victim's own\n");
  fs::create_hard_link(d.at("victim.txt"), d.at("planted"));
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_PLANT_AT_OPEN", "p.zep.copy:" + d.at("planted").string()}});
  EXPECT_FALSE(fs::exists(d.at("planted"))) << "the file was never put at the copy's name";
  EXPECT_EQ(zeltest::read_file(d.at("victim.txt")), "the victim's own\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "2\t1\t1.5\t0.666667\t0\t\n");
}

// The opens of files whose path holds "p.zep" in a call, as the library of injected
// faults records them: those of the project itself and those of its copy.
struct Opens {
  int project = 0;
  int copy = 0;
};
Opens opens_of_the_project(const CallDir& d) {
  const fs::path record = d.at("opens.txt");
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "1", "0"},
                                                     {{"ZEL_FAULT_RECORD_OPENS", "p.zep:" + record.string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  Opens opens;
  std::istringstream lines(zeltest::read_file(record));
  for (std::string line; std::getline(lines, line);) {
    if (line.ends_with("/p.zep")) ++opens.project;
    if (line.ends_with("/input_copies/p.zep.copy")) ++opens.copy;
  }
  fs::remove(record);
  return opens;
}

// The project is opened once a call: the program's check, the result folder's and the
// run's copy all take that opening. Its copy is made once and read from memory, never
// again from the disk; the summary line is the one the project gives.
TEST(InputCopies, TheProjectsCopyIsWrittenOnceAndNeverReadBack) {
  CallDir d;
  const Opens opens = opens_of_the_project(d);
  EXPECT_EQ(opens.copy, 1);
  EXPECT_EQ(opens.project, 1);
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "2\t1\t1.5\t0.666667\t0\t\n");
}

}  // namespace

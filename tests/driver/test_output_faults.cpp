#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string line_of_call = "2\t1\t1.5\t0.666667\t0\t\n";

// A close that fails (a network file system that could not store the write, injected
// here) is a failed write: the call exits 1 and leaves the output file and the batch
// file as they were, appended to, replaced, or written in place (a file with a second
// hard link gets its old text back, and one whose old text could not be kept whole is
// not written).
TEST(OutputFaults, AFailingCloseTakesTheTextBack) {
  struct Case {
    const char* name;
    const char* closing;  // the file whose close fails
    const char* append;
    bool hard_link;
    std::string said;
  };
  const std::string output_failed =
      "zelsumstat: Unable to write the summary statistics output file out.txt: closing it failed: Input/output "
      "error; it was left as it was; the log is p.res/Zelmoran_log.txt\n";
  const Case cases[] = {
      {"appended", "/out.txt", "1", false, output_failed},
      {"written in place", "/out.txt$", "0", true, output_failed},
      {"its old text kept", "/out.txt.kept", "0", true,
       "zelsumstat: Unable to write the summary statistics output file out.txt: its old text cannot be copied into "
       "\"out.txt.kept\" (closing it failed: Input/output error) before it is written in place; it was left as it "
       "was; the log is p.res/Zelmoran_log.txt\n"},
      {"replaced", "/out.txt.part-", "0", false,
       "zelsumstat: Unable to write the summary statistics output file out.txt: Input/output error; it was left as "
       "it was; the log is p.res/Zelmoran_log.txt\n"},
      {"batch rows", "/gen_div.sum", "1", false,
       "zelsumstat: the batch file \"gen_div.sum\" could not be written whole: closing it failed: Input/output "
       "error; it was left as it was; the log is p.res/Zelmoran_log.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    zeltest::write_text(d.at("gen_div.sum"), "earlier\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
    if (c.hard_link) fs::create_hard_link(d.at("out.txt"), d.at("other.txt"));
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", c.append, "0"},
                                                       {{"ZEL_FAULT_CLOSE", std::string(c.closing) + ":5"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_EQ(zeltest::read_file(d.at("gen_div.sum")), "earlier\n");
    // A call run again adds its line once.
    ASSERT_EQ(zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "0"}).status, 0);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n" + line_of_call);
  }
}

// On a file system without locks (every flock fails), a call that appends while an
// append-0 call puts its new file in place (here: right after the line went into the old
// file) does not lose its line: it goes into the new file.
TEST(OutputFaults, WithoutLocksALineAppendedMeanwhileIsNotSwallowed) {
  CallDir d;
  zeltest::write_text(d.at("out.txt"), "old\n");
  zeltest::write_text(d.at("replacement.txt"), "new\n");
  const auto r = zeltest::run_zelsumstat_with_faults(
      d.dir.path(), {"p.zep", "out.txt", "1", "0"},
      {{"ZEL_FAULT_FLOCK", "37"}, {"ZEL_FAULT_REPLACE", "/out.txt:" + d.at("replacement.txt").string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(d.at("replacement.txt")));
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "new\n" + line_of_call);
}

// Without locks, a line that another call appends while an append-0 call keeps the old
// text of a file it writes in place (one with a second hard link) is not cut away with
// the old text: it follows the new text, as it follows a file replaced by a new one.
TEST(OutputFaults, WithoutLocksALineAppendedWhileTheOldTextIsKeptFollowsTheNewText) {
  CallDir d;
  zeltest::write_text(d.at("out.txt"), "old\n");
  fs::create_hard_link(d.at("out.txt"), d.at("other.txt"));
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_FLOCK", "37"}, {"ZEL_FAULT_APPEND", "/out.txt$:theirs"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("other.txt")), line_of_call + "theirs\n");
}

// Nothing is at the name of a missing output file until its text is whole: a call killed
// at any of its changes of the file (or of the new file beside it) leaves no file there
// or the file with its whole text, appending or replacing; a write that fails (a full
// disk) leaves none, and nothing beside it.
TEST(OutputFaults, AMissingOutputFileIsMadeOnlyWhole) {
  for (const char* append : {"1", "0"}) {
    bool completed = false;
    for (int change = 1; change <= 10 && !completed; ++change) {
      SCOPED_TRACE(std::string(append) + " " + std::to_string(change));
      CallDir d;
      const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", append, "0"},
                                                         {{"ZEL_FAULT_KILL", "/out.txt:" + std::to_string(change)}});
      completed = r.status == 0;
      EXPECT_TRUE(completed || r.status == -1) << r.err;
      if (completed || fs::exists(d.at("out.txt"))) {
        EXPECT_EQ(zeltest::read_file(d.at("out.txt")), line_of_call);
      }
    }
    EXPECT_TRUE(completed);
    CallDir d;
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", append, "0"},
                                                       {{"ZEL_FAULT_WRITE", "/out.txt:28"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zelsumstat: Unable to write the summary statistics output file out.txt: No space left on device; it "
              "was left as it was; the log is p.res/Zelmoran_log.txt\n");
    for (const auto& entry : fs::directory_iterator(d.dir.path()))
      EXPECT_EQ(entry.path().filename().string().find("out.txt"), std::string::npos) << entry.path();
  }
}

// On a file system that sets no file's mode (fchmod refused, as some mounts refuse it)
// append 0 writes the output in place, as where a new file cannot take the output's
// owner: the file keeps its inode and takes the new text; no copy stays beside it.
TEST(OutputFaults, AppendZeroWhereNoModeCanBeSetWritesInPlace) {
  CallDir d;
  zeltest::write_text(d.at("out.txt"), "old\n");
  struct stat before {};
  ASSERT_EQ(::stat(d.at("out.txt").c_str(), &before), 0);
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_FCHMOD", "out.txt:1"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), line_of_call);
  struct stat after {};
  ASSERT_EQ(::stat(d.at("out.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  for (const auto& entry : fs::directory_iterator(d.dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("out.txt."), std::string::npos) << entry.path();
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string line_of_call = "2\t1\t1.5\t0.666667\t0\t\n";

// An output file of `size` bytes or more, of whole lines, with a second hard link
// "other.txt": append 0 writes it in place.
std::string linked_output(const CallDir& d, const std::string& name, std::size_t size) {
  std::string text;
  while (text.size() < size) text += "3\t2\t2.5\t0.8\t0.5\t\n";
  zeltest::write_text(d.at(name), text);
  fs::create_hard_link(d.at(name), d.at("other.txt"));
  return text;
}

// The copy of the old text of a file written in place, beside it.
fs::path kept_copy(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return fs::canonical(file).string() + ".kept-" + std::to_string(st.st_ino);
}

// Append 0 on an output file written in place (here one with a second hard link) keeps
// its old text whole on disk until the new text is: a call killed right after any of its
// changes of the file or of the copy of its old text leaves the old text whole, in the
// file or in the copy "<file>.kept-<inode>" beside it (or the new text, once the copy is
// gone); the next call on the file puts the old text back from the copy, says so, and
// appends its line to it.
TEST(OutputInPlace, AKillAtAnyMomentLeavesTheOldTextWhole) {
  bool completed = false;
  for (int change = 1; change <= 40 && !completed; ++change) {
    SCOPED_TRACE(change);
    CallDir d;
    // Several blocks of the copy.
    const std::string old = linked_output(d, "shared.txt", 200000);
    const fs::path copy = kept_copy(d.at("shared.txt"));
    const auto killed = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "shared.txt", "0", "0"},
                                                            {{"ZEL_FAULT_KILL", "shared.txt:" + std::to_string(change)}});
    const std::string left = zeltest::read_file(d.at("shared.txt"));
    completed = killed.status == 0;
    if (completed) {
      EXPECT_EQ(left, line_of_call);
      EXPECT_FALSE(fs::exists(copy));
      break;
    }
    EXPECT_EQ(killed.status, -1) << killed.err;  // killed
    const bool copy_left = fs::exists(copy);
    if (copy_left)
      EXPECT_TRUE(zeltest::read_file(copy) == old);
    else
      EXPECT_TRUE(left == old || left == line_of_call) << left.size();
    const auto next = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "shared.txt", "1", "0"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(zeltest::read_file(d.at("other.txt")) == (copy_left ? old : left) + line_of_call);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(next.err, !copy_left ? std::string()
                                   : "zelsumstat: \"p.zep\": WARNING: the summary statistics output file shared.txt was being "
                                     "written in place by a call that was stopped: its old text was put back from "
                                     "\"" + copy.string() + "\"\n");
  }
  EXPECT_TRUE(completed);
}

// The old text is copied in blocks: writing in place costs the memory of the new text,
// not of the file, so a call on an output of 64 MB takes about what a call on a small one
// takes.
TEST(OutputInPlace, TheOldTextIsCopiedInBlocks) {
  const auto peak = [](int megabytes) {
    CallDir d;
    // Written block by block: the test's own memory, which the program's figure takes in
    // up to its start (a forked copy of the test), stays the same for both calls.
    {
      const std::string block = linked_output(d, "out.txt", 1 << 20);
      std::ofstream out(d.at("out.txt"), std::ios::binary | std::ios::app);
      for (int i = 1; i < megabytes; ++i) out << block;
    }
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("other.txt")), line_of_call);
    return r.max_rss_kb;
  };
  const long small = peak(1);
  const long large = peak(64);
  EXPECT_LT(large - small, 16 * 1024) << small << " kB for a small file, " << large << " kB for 64 MB";
}

}  // namespace

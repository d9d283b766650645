#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string header_of_call = "K_1\tK_2\tmean_K\tH_1\tH_2\t\n";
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

// What a call says of a copy of the old text that it finds beside the output file.
std::string copy_found(const std::string& file) {
  return "zelsumstat: \"p.zep\": WARNING: the summary statistics output file " + file + " has beside it \"" + file +
         ".kept\", a copy of its old text that a call stopped while it wrote the file in place left: compare the "
         "two, keep in the file the text you need, and remove the copy\n";
}

// Append 0 on an output file written in place (here one with a second hard link) keeps
// its old text whole on disk until the new text is: a call killed right after any of its
// changes of the file or of the copy "<file>.kept" leaves the old text whole in the file
// (a copy begun beside it then holds a part of it) or in the copy, or the new text whole
// in the file. The next call on the file never puts the copy back: it says where the copy
// is, appends its line to what the file holds, and leaves the copy as it was.
TEST(OutputInPlace, AKillAtAnyMomentLeavesTheOldOrTheNewTextWhole) {
  bool completed = false;
  for (int change = 1; change <= 40 && !completed; ++change) {
    SCOPED_TRACE(change);
    CallDir d;
    // Several blocks of the copy.
    const std::string old = linked_output(d, "shared.txt", 200000);
    const fs::path copy = d.at("shared.txt.kept");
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
    const std::string kept = copy_left ? zeltest::read_file(copy) : "";
    if (!copy_left) {
      EXPECT_TRUE(left == old || left == line_of_call) << left.size();
    } else if (kept != old) {
      EXPECT_TRUE(left == old && old.starts_with(kept)) << left.size() << " " << kept.size();
    }
    const auto next = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "shared.txt", "1", "0"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(zeltest::read_file(d.at("other.txt")) == left + line_of_call);
    EXPECT_EQ(next.err, copy_left ? copy_found("shared.txt") : "");
    EXPECT_EQ(fs::exists(copy), copy_left);
    EXPECT_TRUE(!copy_left || zeltest::read_file(copy) == kept);
  }
  EXPECT_TRUE(completed);
}

// What a call says of something at the copy's name beside the output file.
std::string found(const std::string& file, const std::string& notice) {
  return "zelsumstat: \"p.zep\": WARNING: the summary statistics output file " + file + " has beside it \"" + file +
         ".kept\", " + notice + "\n";
}
const std::string not_a_copy =
    ", which is not taken for a copy of its old text: the program neither reads nor follows it; remove it where it "
    "is no longer needed";
// Another user's plain file at the copy's name: said to be the old text where that
// user's call left it.
const std::string others_copy =
    "a plain file of user number 65533, neither yours nor the file's owner's: where a call of user number 65533 was "
    "stopped while it wrote the file in place, it holds the file's old text (that call emptied the file after it made "
    "the copy); the program neither reads nor follows it: compare the two, keep in the file the text you need, and "
    "have user number 65533 remove it";

// A copy beside the output file, whatever it is (a killed call's, a file another user
// planted, a symbolic link to another file), is never read: a call that appends, and one
// with append 0 that replaces the file by a new one, say what is there and write their
// text; one with append 0 that must write the file in place refuses (status 1): it would
// overwrite the copy. The copy, and what it leads to, stay as they were.
TEST(OutputInPlace, ACopyBesideTheOutputIsNeverPutBack) {
  const struct {
    const char* name;
    const char* append;
    bool linked;
    bool written;
  } cases[] = {{"appended", "1", false, true},
               {"replaced by a new file", "0", false, true},
               {"appended to a linked file", "1", true, true},
               {"in place", "0", true, false}};
  for (const bool planted_link : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (planted_link ? ", the copy a link" : ""));
      CallDir d;
      zeltest::write_text(d.at("out.txt"), "typed since\n");
      if (c.linked) fs::create_hard_link(d.at("out.txt"), d.at("other.txt"));
      zeltest::write_text(d.at("secret.txt"), "another file\n");
      if (planted_link)
        fs::create_symlink("secret.txt", d.at("out.txt.kept"));
      else
        zeltest::write_text(d.at("out.txt.kept"), "old\n");
      const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", c.append, "0"});
      EXPECT_EQ(r.status, c.written ? 0 : 1);
      const std::string refused = std::string("zelsumstat: Unable to write the summary statistics output file out.txt: it is "
                                  "written in place, and ") +
                                  (planted_link ? "the name of that copy is taken" : "a copy of its old text is already beside it") +
                                  ", \"out.txt.kept\"; it was left as it was; the log is p.res/Zelmoran_log.txt\n";
      EXPECT_EQ(r.err, (c.written ? "" : refused) +
                           (planted_link ? found("out.txt", "a symbolic link to \"secret.txt\"" + not_a_copy)
                                         : copy_found("out.txt")));
      const std::string before = c.append[0] == '1' ? "typed since\n" : "";
      EXPECT_EQ(zeltest::read_file(d.at("out.txt")), c.written ? before + line_of_call : "typed since\n");
      EXPECT_EQ(fs::is_symlink(d.at("out.txt.kept")), planted_link);
      EXPECT_EQ(zeltest::read_file(d.at("out.txt.kept")), planted_link ? "another file\n" : "old\n");
      EXPECT_EQ(zeltest::read_file(d.at("secret.txt")), "another file\n");
    }
  }
}

// Only a plain file of the caller or of the output's owner is called a copy of the old
// text, restored from by the guide's command: a link (even to the output itself), a
// FIFO, a folder, another name of the output and another user's file are said for what
// they are, and left as they are, unread (a FIFO would hang a reader). Where the caller
// cannot remove it (a folder with the sticky bit), the call says who can.
TEST(OutputInPlace, WhatStandsAtTheCopysNameIsSaidForWhatItIs) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    std::function<void(const CallDir&)> plant;
    std::string said;
  } cases[] = {
      {"a link to the output", [](const CallDir& d) { fs::create_symlink("out.txt", d.at("out.txt.kept")); },
       "a symbolic link to \"out.txt\"" + not_a_copy},
      {"another name of the output",
       [](const CallDir& d) { fs::create_hard_link(d.at("out.txt"), d.at("out.txt.kept")); },
       "another name of the file itself (a hard link)" + not_a_copy},
      {"a FIFO", [](const CallDir& d) { ASSERT_EQ(::mkfifo(d.at("out.txt.kept").c_str(), 0600), 0); },
       "a FIFO (a named pipe)" + not_a_copy},
      {"a folder", [](const CallDir& d) { fs::create_directory(d.at("out.txt.kept")); }, "a folder" + not_a_copy},
      {"another user's file",
       [root](const CallDir& d) {
         zeltest::write_text(d.at("out.txt.kept"), "old\n");
         if (root) {
           ASSERT_EQ(::chown(d.at("out.txt.kept").c_str(), 65533, 65533), 0);
         }
       },
       root ? others_copy
            : "a copy of its old text that a call stopped while it wrote the file in place left: compare the two, "
              "keep in the file the text you need, and remove the copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("out.txt"), "earlier\n");
    c.plant(d);
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "1", "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, found("out.txt", c.said));
    EXPECT_TRUE(fs::exists(fs::symlink_status(d.at("out.txt.kept"))));
  }

  if (!root) GTEST_SKIP() << "a sticky folder of another user's copy needs a second user: run the tests as root";
  const fs::path reach = zeltest::folder_others_reach();
  if (reach.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
  // The output's owner (nobody, 65534) in a sticky folder, where a colleague's killed call
  // left its copy.
  CallDir d(reach);
  const fs::path shared = d.at("shared");
  fs::create_directory(shared);
  fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
  for (const char* file : {"p.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(d.at(file), shared / file);
  zeltest::write_text(shared / "out.txt", "earlier\n");
  zeltest::write_text(shared / "out.txt.kept", "old\n");
  ASSERT_EQ(::chown((shared / "out.txt").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown((shared / "out.txt.kept").c_str(), 65533, 65534), 0);
  const auto r = zeltest::run_zelsumstat_as(shared, {"p.zep", "out.txt", "1", "0"}, 65534);
  if (r.status == 127) GTEST_SKIP() << "the user 65534 cannot be taken here";
  EXPECT_EQ(r.err, found("out.txt", others_copy + "; in this folder only its owner, user number 65533, or the "
                                                   "folder's owner, user \"root\", can remove it"));
}

// The order of the steps on disk: the copy of the old text, and its folder, are flushed
// before the file is cut; the new text is flushed before the copy is removed (the calls
// recorded by the library of injected faults).
TEST(OutputInPlace, TheCopyIsOnDiskBeforeTheCutAndTheNewTextBeforeTheCopyGoes) {
  CallDir d;
  linked_output(d, "out.txt", 100);
  const fs::path record = d.at("calls.txt");
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_RECORD", ":" + record.string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string folder = fs::canonical(d.dir.path()).string();
  const std::string file = folder + "/out.txt";
  // The steps on the file, the copy and their folder, each once in a row.
  std::vector<std::string> steps;
  std::istringstream calls(zeltest::read_file(record));
  for (std::string line; std::getline(calls, line);) {
    const std::string call = line.substr(0, line.find(' '));
    std::string path = line.substr(line.find(' ') + 1);
    if (!path.starts_with("/")) path = folder + "/" + path;
    if (path != file && path != file + ".kept" && !(call == "fsync" && path == folder)) continue;
    const std::string step = call + " " + path.substr(std::min(path.size(), folder.size() + 1));
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  const std::vector<std::string> expected = {"write out.txt.kept", "fsync out.txt.kept", "fsync ", "ftruncate out.txt",
                                             "write out.txt",      "fsync out.txt",      "unlink out.txt.kept"};
  EXPECT_EQ(steps, expected);
}

// An append-0 call that writes a hard-linked output file in place, among calls that
// append to it, never loses its text when it exits 0: the file holds its header and
// line, then the lines of the calls that came after it, and never the old text again.
TEST(OutputInPlace, AnAppendZeroAmongAppendsKeepsItsText) {
  const std::string binary = ZEL_BINARY;
  int written = 0;
  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE(trial);
    CallDir d;
    linked_output(d, "out.txt", 1000);
    std::string script;
    for (int i = 0; i < 7; ++i) script += "\"$1\" p.zep out.txt 1 0 > /dev/null 2>&1 &\n";
    script += "\"$1\" p.zep out.txt 0 1 > /dev/null 2> zero.err; echo $? > zero.status\nwait\n";
    zeltest::write_text(d.at("calls.sh"), script);
    ASSERT_EQ(zeltest::run_program(d.dir.path(), {"sh", "calls.sh", binary}).status, 0);
    if (zeltest::read_file(d.at("zero.status")) != "0\n") continue;
    ++written;
    const std::string left = zeltest::read_file(d.at("other.txt"));
    ASSERT_TRUE(left.starts_with(header_of_call + line_of_call)) << left.substr(0, 200) << zeltest::read_file(d.at("zero.err"));
    std::string after = left.substr(header_of_call.size() + line_of_call.size());
    int lines = 0;
    for (; after.starts_with(line_of_call); after.erase(0, line_of_call.size())) ++lines;
    EXPECT_EQ(after, "");
    EXPECT_LE(lines, 7);
    EXPECT_FALSE(fs::exists(d.at("out.txt.kept")));
  }
  EXPECT_GT(written, 0);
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

namespace {

// The copy of the old text is readable by whom the output is, as the output is: its
// permissions for reading and writing, and, where the call may give them, its owner and
// group (seen in the copy that a call killed right after its first write left).
TEST(OutputInPlace, TheCopyTakesTheOutputsPermissionsAndOwner) {
  CallDir d;
  linked_output(d, "out.txt", 100);
  fs::permissions(d.at("out.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                       fs::perms::others_read);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(d.at("out.txt").c_str(), 65534, 65533), 0);
  }
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_KILL", "out.txt.kept:1"}});
  EXPECT_EQ(r.status, -1) << r.err;
  struct stat copy {};
  ASSERT_EQ(::lstat(d.at("out.txt.kept").c_str(), &copy), 0);
  EXPECT_EQ(copy.st_mode & 07777, 0644u);
  if (root) {
    EXPECT_EQ(copy.st_uid, 65534u);
    EXPECT_EQ(copy.st_gid, 65533u);
  }
}

// Something put at the copy's name after the call looked there and before it made the
// copy (here a link to another file, the moment before the copy is opened) is never
// written through: the call fails, and the file it leads to stays as it was.
TEST(OutputInPlace, AnythingPutAtTheCopysNameMeanwhileIsNotWrittenThrough) {
  CallDir d;
  linked_output(d, "out.txt", 100);
  const std::string old = zeltest::read_file(d.at("out.txt"));
  zeltest::write_text(d.at("secret.txt"), "another file\n");
  fs::create_symlink("secret.txt", d.at("planted"));
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_PLANT_AT_OPEN", "out.txt.kept:" + d.at("planted").string()}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("its old text cannot be copied into \"out.txt.kept\" (File exists)"), std::string::npos) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("secret.txt")), "another file\n");
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), old);
}

// A stop signal (SIGTERM, as a scheduler's time limit) that comes while a call writes the
// output in place stops it at the next step, with the file's old text whole in the file:
// one that comes while the old text is copied ends the copy there (no more of a large
// file is copied), one that comes once the copy is whole leaves the file uncut, one that
// comes once the new text is written gets the old text written back. The moments are
// counted in the changes and flushes of the output and its copy.
TEST(OutputInPlace, AStopSignalWhileWritingInPlaceStopsAtTheNextStep) {
  // Four blocks of the copy, then its flush, the cut, the new text.
  const int blocks = 4;
  const struct {
    const char* name;
    int signal_after;
    int copy_writes;
    bool cut;
  } cases[] = {{"while copying", 1, 1, false}, {"once copied", blocks + 1, blocks, false},
               {"once the new text is written", blocks + 3, blocks, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    const std::string old = linked_output(d, "out.txt", 3 * 65536 + 100);
    const fs::path record = d.at("calls.txt");
    const auto r = zeltest::run_zelsumstat_with_faults(
        d.dir.path(), {"p.zep", "out.txt", "0", "0"},
        {{"ZEL_FAULT_SIGNAL", "out.txt:" + std::to_string(c.signal_after)}, {"ZEL_FAULT_RECORD", "out.txt:" + record.string()}});
    EXPECT_EQ(r.status, -1) << r.err;  // stopped by the signal
    EXPECT_EQ(zeltest::read_file(d.at("other.txt")), old);
    EXPECT_FALSE(fs::exists(d.at("out.txt.kept")));
    std::istringstream calls(zeltest::read_file(record));
    int copy_writes = 0;
    bool cut = false;
    for (std::string line; std::getline(calls, line);) {
      copy_writes += line.starts_with("write ") && line.ends_with("/out.txt.kept") ? 1 : 0;
      cut = cut || (line.starts_with("ftruncate ") && line.ends_with("/out.txt"));
    }
    EXPECT_EQ(copy_writes, c.copy_writes);
    EXPECT_EQ(cut, c.cut);
  }
}

}  // namespace

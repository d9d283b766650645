#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/call_dir.h"
#include "support/build_kind.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string line_of_call = "2\t1\t1.5\t0.666667\t0\t\n";

// A missing output file is made once: where another call made it the moment before the
// new file took the name, the call takes its turn on that file and appends its line,
// also on a file system without hard links (a link refused as FAT or an SMB mount refuse
// it), never replacing it; where that file system cannot rename a file only to a free
// name either, the call fails and says why, leaving nothing at the name or beside it.
TEST(OutputNewFile, AFileMadeMeanwhileIsNeverReplaced) {
  const std::string unsafe =
      "zelsumstat: Unable to write the summary statistics output file out.txt: its file system makes no hard link "
      "and cannot rename a file only to a name no file has (Invalid argument), so the new text cannot take its "
      "name without the risk of replacing a file another call made there meanwhile; it was left as it was; the log "
      "is p.res/Zelmoran_log.txt\n";
  const struct {
    const char* name;
    const char* link_refused;  // the errno number of a refused link, or none
    const char* rename_refused;
    bool made_meanwhile;
    int status;
    std::string left;  // at the output's name; "-" for nothing
    std::string said;
  } cases[] = {
      {"with links", "", "", true, 0, "theirs\n" + line_of_call, ""},
      {"without links", "1", "", true, 0, "theirs\n" + line_of_call, ""},
      {"without links, nothing made meanwhile", "95", "", false, 0, line_of_call, ""},
      {"without links or a rename to a free name", "1", "22", false, 1, "-", unsafe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("theirs.txt"), "theirs\n");
    std::map<std::string, std::string> faults;
    if (*c.link_refused) faults["ZEL_FAULT_LINK"] = std::string("out.txt:") + c.link_refused;
    if (*c.rename_refused) faults["ZEL_FAULT_NOREPLACE"] = std::string("out.txt:") + c.rename_refused;
    if (c.made_meanwhile) faults["ZEL_FAULT_MADE_AT_LINK"] = "out.txt:" + d.at("theirs.txt").string();
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, faults);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(fs::exists(d.at("out.txt")) ? zeltest::read_file(d.at("out.txt")) : "-", c.left);
    for (const auto& entry : fs::directory_iterator(d.dir.path()))
      EXPECT_EQ(entry.path().filename().string().find("out.txt."), std::string::npos) << entry.path();
  }
}

// The steps on disk, as the library of injected faults records them, of the calls on the
// file `name` ("out.txt", the output) and the files beside it, each once in a row, the
// new file's name shortened to ".part".
std::vector<std::string> steps_on_output(const CallDir& d, const std::vector<std::string>& args,
                                         const std::map<std::string, std::string>& more = {},
                                         const std::string& name = "out.txt") {
  const fs::path record = d.at("calls.txt");
  std::map<std::string, std::string> faults = more;
  faults["ZEL_FAULT_RECORD"] = name + ":" + record.string();
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), args, faults);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> steps;
  std::istringstream calls(zeltest::read_file(record));
  for (std::string line; std::getline(calls, line);) {
    std::string step = line.substr(0, line.find(' ')) + " " + fs::path(line.substr(line.find(' ') + 1)).filename().string();
    if (const std::size_t part = step.find(".part-"); part != std::string::npos) step.erase(part + 5);
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  }
  fs::remove(record);
  return steps;
}

// A new text is flushed to the disk before it takes the output's name, so that a power
// loss leaves the old text or the new one whole, never an empty file at the name: made
// where the file was missing (by a link, or a rename where the file system makes no
// link), or replacing it with append 0.
TEST(OutputNewFile, TheNewTextIsOnDiskBeforeItTakesTheName) {
  CallDir d;
  EXPECT_EQ(steps_on_output(d, {"p.zep", "out.txt", "1", "0"}),
            (std::vector<std::string>{"write out.txt.part", "fsync out.txt.part", "link out.txt", "unlink out.txt.part"}));
  EXPECT_EQ(steps_on_output(d, {"p.zep", "out.txt", "0", "0"}),
            (std::vector<std::string>{"write out.txt.part", "fsync out.txt.part", "rename out.txt"}));
  fs::remove(d.at("out.txt"));
  EXPECT_EQ(steps_on_output(d, {"p.zep", "out.txt", "1", "0"}, {{"ZEL_FAULT_LINK", "out.txt:1"}}),
            (std::vector<std::string>{"write out.txt.part", "fsync out.txt.part", "renameat2 out.txt"}));
  // The record of the seed is rewritten whole by each call, but not flushed: the wait
  // for the disk is not worth a record that the call's log holds too.
  EXPECT_EQ(steps_on_output(d, {"p.zep", "out.txt", "1", "0"}, {}, "randseed.txt"),
            (std::vector<std::string>{"write randseed.txt.part", "rename randseed.txt"}));
}

// The typical call of a pipeline, a line appended to an output file that is there, waits
// for the disk nowhere: no file or folder it writes is flushed.
TEST(OutputNewFile, ALineAppendedToAnOutputThatIsThereFlushesNothing) {
  CallDir d;
  zeltest::write_text(d.at("out.txt"), "earlier\n");
  const fs::path record = d.at("calls.txt");
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "1", "0"},
                                                     {{"ZEL_FAULT_RECORD", ":" + record.string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "earlier\n" + line_of_call);
  const std::string calls = zeltest::read_file(record);
  EXPECT_NE(calls.find("rename "), std::string::npos) << "nothing was recorded";
  EXPECT_EQ(calls.find("fsync"), std::string::npos) << calls;
}

// An output name that leaves no room for the name of its new file beside it, or of the
// copy of its old text, is refused with the name that is too long, not the output's.
TEST(OutputNewFile, ANameTooLongForTheFileBesideItIsNamed) {
  const std::string missing = std::string(241, 'm') + ".txt";
  const std::string linked = std::string(249, 'l') + ".txt";
  CallDir d;
  zeltest::write_text(d.at(linked), "old\n");
  fs::create_hard_link(d.at(linked), d.at("other.txt"));
  auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", missing, "1", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": its new text cannot be written into \"" + missing + ".part-"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\" beside it (File name too long): give the output file a shorter name; it was left as it was"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(d.at(missing)));
  r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", linked, "0", "0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(": its old text cannot be copied into \"" + linked +
                       ".kept\" (File name too long) before it is written in place; it was left as it was: give the "
                       "output file a shorter name"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(zeltest::read_file(d.at("other.txt")), "old\n");
}

// Where every name that the new file of a missing output may take beside it is taken
// (100 names with the call's process number, planted by another user who foresaw it),
// the call says so, with the names and whose files hold them, and makes nothing.
TEST(OutputNewFile, NamesTakenBesideTheOutputAreSaidWithTheirOwner) {
  CallDir d;
  // As the superuser the names are given to another user, as another user plants them.
  const bool planted_by_another = ::geteuid() == 0;
  zeltest::write_text(d.at("plant.sh"), std::string(R"sh(echo $$ > pid.txt
i=0
while [ $i -lt 100 ]; do : > out.txt.part-$$-$i; i=$((i + 1)); done
)sh") + (planted_by_another ? "chown 12345 out.txt.part-*\n" : "") + "exec \"$1\" p.zep out.txt 1 0\n");
  const auto r = zeltest::run_program(d.dir.path(), {"sh", "plant.sh", ZEL_BINARY});
  std::string pid = zeltest::read_file(d.at("pid.txt"));
  pid.pop_back();
  EXPECT_EQ(r.status, 1);
  const std::string names = "the summary statistics output file out.txt: its new text cannot be written beside it: "
                            "the names it may take there, \"out.txt.part-" + pid + "-0\" to \"out.txt.part-" + pid +
                            "-99\", are all taken, by files of ";
  EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
  if (planted_by_another) {
    EXPECT_NE(r.err.find(names + "user number 12345 (left by killed calls of an earlier process of the same "
                                 "number, or put there by another user): remove them once no call that made them "
                                 "runs; it was left as it was"),
              std::string::npos)
        << r.err;
  }
  EXPECT_FALSE(fs::exists(d.at("out.txt")));
}

}  // namespace

namespace {

// A call that finds a missing output file made by another call while that call's new
// file still has its second name beside it waits until the file is the output's name
// alone: here the first call stops right after its link (as a process the machine does
// not run for a while), and a call with append 0 meanwhile replaces the file by a new one
// once its turn comes, never taking it for a file of other hard links, which it would
// write in place through a copy of its old text.
TEST(OutputNewFile, ACallWaitsUntilTheNewFileIsTheNamesAlone) {
  // Under the sanitizer shards' load the first call was once seen stopped before its link,
  // so that the second made the file itself; the plain build's run checks the wait.
  if (zeltest::sanitizer_build)
    GTEST_SKIP() << "the stop of the first call is not reliably at its link in a sanitizer build";
  CallDir d;
  zeltest::write_text(d.at("calls.sh"), R"sh(LD_PRELOAD="$2" ZEL_FAULT_STOP=out.txt:2 "$1" p.zep out.txt 1 0 2> first.err &
first=$!
for i in $(seq 1000); do [ "$(cut -d' ' -f3 /proc/$first/stat 2> /dev/null)" = T ] && break; sleep 0.01; done
LD_PRELOAD="$2" ZEL_FAULT_RECORD=out.txt:$PWD/calls.txt "$1" p.zep out.txt 0 0 2> second.err &
second=$!
# The second call waits for its turn as long as the first is stopped.
for i in $(seq 30); do kill -0 $second 2> /dev/null || break; sleep 0.1; done
kill -CONT $first
wait $first && wait $second
)sh");
  const auto r = zeltest::run_program(d.dir.path(), {"env", "ASAN_OPTIONS=verify_asan_link_order=0", "sh", "calls.sh",
                                                     ZEL_PRELOADABLE_BINARY, ZEL_FAULT_LIBRARY});
  EXPECT_EQ(r.status, 0) << zeltest::read_file(d.at("first.err")) << zeltest::read_file(d.at("second.err"));
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), line_of_call);
  EXPECT_EQ(zeltest::read_file(d.at("calls.txt")).find(".kept"), std::string::npos) << zeltest::read_file(d.at("calls.txt"));
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// Faults are named as what they are (injected here as a network file system or a full
// disk gives them), and a call whose promised files were not written fails:
// - an I/O error reading the project is no older grammar;
// - a project file that does not open fails the call, even where the error passes
//   (a later open would succeed);
// - a seed record "randseed.txt" that cannot be written keeps the earlier call's seed:
//   the call fails rather than leave a record of another call. The record is written
//   into the file beside it that the guide names (`randseed.txt.part-<pid>-<n>`, what a
//   killed call can leave), where the write fails here.
TEST(NamedFaults, FaultsAreNamedAsWhatTheyAreAndFailTheCall) {
  struct Case {
    const char* name;
    const char* variable;
    std::string rule;  // "<dir>" is the call's folder
    std::string said;
    bool result_folder;  // whether the call made its result folder
  };
  const Case cases[] = {
      {"project read", "ZEL_FAULT_READ", "<dir>/p.zep:5",
       "zelsumstat: the project file \"p.zep\" cannot be read: reading it failed: Input/output error; the log is "
       "p.res/Zelmoran_log.txt\n",
       true},
      {"project first open", "ZEL_FAULT_OPEN", "p.zep:28",
       "zelsumstat: cannot open the project file \"p.zep\": No space left on device\n", false},
      {"seed record", "ZEL_FAULT_WRITE", "/randseed.txt.part-:28",
       "zelsumstat: the seed record \"randseed.txt\" could not be written: No space left on device; nothing was run; "
       "the log is p.res/Zelmoran_log.txt\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("out.txt"), "old\n");
    zeltest::write_text(d.at("randseed.txt"), "Random number generator initialized with lidum=-17\n");
    std::string rule = c.rule;
    if (rule.starts_with("<dir>")) rule.replace(0, 5, d.dir.path().string());
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt"}, {{c.variable, rule}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.said);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_EQ(fs::exists(d.at("p.res")), c.result_folder);
    if (c.result_folder)
      EXPECT_TRUE(zeltest::read_file(d.at("p.res/Zelmoran_log.txt")).ends_with("\nError during run of p.zep\n"));
    else
      EXPECT_EQ(zeltest::read_file(d.at("zel_pro.txt")), "error\n");
    if (std::string(c.name) == "seed record") {
      EXPECT_EQ(zeltest::read_file(d.at("randseed.txt")), "Random number generator initialized with lidum=-17\n");
      for (const auto& entry : fs::directory_iterator(d.dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("randseed.txt.")) << entry.path();
    }
  }
}

// A failure marker "zel_pro.txt" that cannot be written (a full disk at its new file, an
// I/O error at its closing, as a network file system gives it) is said, by name: the file
// still holds an earlier call's text, which a pipeline would read as this call's.
TEST(NamedFaults, AFailureMarkerThatCannotBeWrittenIsSaid) {
  struct Case {
    const char* name;
    const char* project;
    const char* variable;
    std::string said;  // a line of standard error
  };
  const Case cases[] = {
      {"a project that does not open, a full disk", "gone.zep", "ZEL_FAULT_WRITE",
       "zelsumstat: WARNING: the failure marker \"zel_pro.txt\" could not be written: No space left on device; it "
       "was left as it was\n"},
      {"a project that cannot be read, an I/O error at the closing", "bad.zep", "ZEL_FAULT_CLOSE",
       "zelsumstat: \"bad.zep\": WARNING: the failure marker \"zel_pro.txt\" could not be written: Input/output "
       "error; it was left as it was\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("bad.zep"), "[Profile]\n  Title=\"no data type\"\n  NbSamples=1\n[Data]\n");
    zeltest::write_text(d.at("zel_pro.txt"), "earlier\n");
    const std::string error = std::string(c.variable) == "ZEL_FAULT_WRITE" ? "28" : "5";
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {c.project, "out.txt"},
                                                       {{c.variable, "/zel_pro.txt.part-:" + error}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("zel_pro.txt")), "earlier\n");
    for (const auto& entry : fs::directory_iterator(d.dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("zel_pro.txt.")) << entry.path();
  }
}

// Another user's seed record in a folder with the sticky bit (a file, a FIFO or a link),
// which the caller may not replace, stops the call before its project runs: the call
// says whose it is and what to do, and leaves it as it was.
TEST(NamedFaults, AnotherUsersSeedRecordInASharedFolderIsNamedWithItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file and a call of a second user need the superuser";
  const struct {
    const char* kind;
    const char* said;
  } cases[] = {{"file", "a file"}, {"fifo", "a FIFO (a named pipe)"}, {"link", "a symbolic link"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path reached = zeltest::folder_others_reach();
    if (reached.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
    CallDir d(reached);
    fs::permissions(d.dir.path(), fs::perms::all | fs::perms::sticky_bit);
    const fs::path record = d.at("randseed.txt");
    if (std::string(c.kind) == "file") zeltest::write_text(record, "Random number generator initialized with lidum=-17\n");
    if (std::string(c.kind) == "fifo") {
      ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0);
    }
    if (std::string(c.kind) == "link") fs::create_symlink("elsewhere.txt", record);
    ASSERT_EQ(::lchown(record.c_str(), 65533, 65533), 0);
    const auto r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, 65534);
    if (r.status == 127) GTEST_SKIP() << "the user 65534 cannot be taken here";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("zelsumstat: the seed record \"randseed.txt\" could not be written: Operation not "
                                 "permitted: \"randseed.txt\" in the current directory is ") +
                         c.said +
                         " of user number 65533, which in this folder only that user or the folder's owner, user "
                         "\"root\", can replace; start the call in a working folder of your own, or have one of "
                         "them remove it; nothing was run; the log is p.res/Zelmoran_log.txt\n");
    struct stat after {};
    ASSERT_EQ(::lstat(record.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65533u);
    EXPECT_FALSE(fs::exists(d.at("out.txt")));
    for (const auto& entry : fs::directory_iterator(d.dir.path()))
      EXPECT_FALSE(entry.path().filename().string().starts_with("randseed.txt.")) << entry.path();
  }
}

}  // namespace

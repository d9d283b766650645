#include <gtest/gtest.h>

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

}  // namespace

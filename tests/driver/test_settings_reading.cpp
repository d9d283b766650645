#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

// A call whose files of settings cannot be read whole (a network file system that
// reports an I/O error, injected here) fails: status 1, the file and the reason on
// standard error, the output file and the batch files as they were.
TEST(SettingsReading, AFileOfSettingsThatCannotBeReadFailsTheCall) {
  struct Case {
    const char* file;
    std::string said;  // standard error, once "<dir>" is replaced by the call's folder
  };
  const Case cases[] = {
      {"zel_run.zes",
       "zelsumstat: the settings file \"<dir>/zel_run.zes\" could not be read: Input/output error; nothing was run; "
       "the log is p.res/Zelmoran_log.txt\n"},
      {"ssdefs.txt",
       "zelsumstat: the definitions file \"ssdefs.txt\" could not be read: Input/output error; nothing was run\n"},
      {"glbstreams.txt",
       "zelsumstat: the switch file \"glbstreams.txt\" could not be read: Input/output error; nothing was run\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CallDir d;
    zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    zeltest::write_text(d.at("gen_div.sum"), "earlier\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "1"},
                                                       {{"ZEL_FAULT_READ", "/" + std::string(c.file) + ":5"}});
    std::string said = c.said;
    if (const auto at = said.find("<dir>"); at != std::string::npos) said.replace(at, 5, d.dir.path().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, said);
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_EQ(zeltest::read_file(d.at("gen_div.sum")), "earlier\n");
  }
}

// A switch file that is no file (a FIFO that nobody writes, which would hold the call for
// ever) or that holds a line without end fails the call at once, before anything is
// written.
TEST(SettingsReading, ASwitchFileThatIsNoFileOrHasAnEndlessLineFailsTheCall) {
  const struct {
    const char* what;
    bool fifo;
    std::string said;
  } cases[] = {
      {"a FIFO", true,
       "cannot be opened: it is not a regular file (a device, a pipe or a folder)"},
      {"an endless line", false, "has a line longer than 65536 bytes, which is not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CallDir d;
    if (c.fifo)
      ASSERT_EQ(::mkfifo(d.at("glbstreams.txt").c_str(), 0600), 0);
    else
      zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_" + std::string(1 << 20, ' ') + "\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", "0", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelsumstat: the switch file \"glbstreams.txt\" " + c.said + "; nothing was run\n");
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_FALSE(fs::exists(d.at("gen_div.sum")));
  }
}

// A call that selects nothing writes over nothing: definitions that select no level
// leave the output file as it was (not emptied with append 0, not made where it was
// not), status 0 and a warning; a missing definitions file fails the call, since the
// pipeline gets no line; an empty settings file (one being rewritten while calls run)
// is refused, but one with keys and no TaskNumber runs as documented (nothing is
// analysed: mean_K is 0).
TEST(SettingsReading, ACallThatSelectsNothingWritesOverNothing) {
  for (const char* append : {"1", "0"}) {
    SCOPED_TRACE(append);
    CallDir d;
    zeltest::write_text(d.at("ssdefs.txt"), "ALL_K MEAN_K\n");
    zeltest::write_text(d.at("out.txt"), "old\n");
    auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "zelsumstat: \"p.zep\": WARNING: no summary statistics were selected: \"ssdefs.txt\" selects neither POP_LEVEL nor "
              "GROUP_LEVEL\n");
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "new.txt", append, "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(fs::exists(d.at("new.txt")));

    fs::remove(d.at("ssdefs.txt"));
    fs::remove_all(d.at("p.res"));
    r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zelsumstat: the definitions file \"ssdefs.txt\" cannot be opened: No such file or directory; nothing "
              "was run\n");
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    EXPECT_FALSE(fs::exists(d.at("p.res")));

    zeltest::write_text(d.at("ssdefs.txt"), "POP_LEVEL MEAN_K\n");
    for (const std::string settings : {"", "\n\n", "[Setting for Calculations]\n# TaskNumber=1\n"}) {
      zeltest::write_text(d.at("zel_run.zes"), settings);
      r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, "0"});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "zelsumstat: the settings file \"" + d.at("zel_run.zes").string() +
                           "\" gives no key (it is empty, or being written); nothing was run; the log is "
                           "p.res/Zelmoran_log.txt\n");
      EXPECT_EQ(zeltest::read_file(d.at("out.txt")), "old\n");
    }
    zeltest::write_text(d.at("zel_run.zes"), "XMLOutput=0\n");
    r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", "out.txt", append, "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), std::string(append) == "0" ? "0\t\n" : "old\n0\t\n");
  }
}

}  // namespace

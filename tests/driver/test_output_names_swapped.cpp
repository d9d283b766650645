#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "driver/call_dir.h"
#include "support/links_on_path.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string line_of_call = "2\t1\t1.5\t0.666667\t0\t\n";

// What stands at a name, links not followed: "link", or the text of a plain file.
std::string at_name(const fs::path& name) {
  if (fs::is_symlink(fs::symlink_status(name))) return "link";
  return fs::exists(name) ? zeltest::read_file(name) : "-";
}

// Another user of the folder renames a symbolic link of their own (to the caller's
// notes) onto the output's new file while the call writes it. The text never takes the
// output's name through that link, and the link never takes the output's place: a
// missing output is made from a new file written again (also where the call can only
// rename its new file, on a file system without hard links); where the new file was to
// replace the output (append 0), the call fails, saying so, and leaves the output as it
// was.
TEST(OutputNamesSwapped, ALinkPutAtTheNewFileTakesNoName) {
  const struct {
    const char* name;
    const char* append;
    const char* old;  // the output's text before the call; null for none
    bool without_links;
    int status;
    std::string left;
  } cases[] = {
      {"a missing output", "1", nullptr, false, 0, line_of_call},
      {"a missing output without hard links", "1", nullptr, true, 0, line_of_call},
      {"append 0", "0", "old\n", false, 1, "old\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallDir d;
    zeltest::write_text(d.at("notes.txt"), "notes\n");
    fs::create_symlink(d.at("notes.txt"), d.at("planted"));
    if (c.old) zeltest::write_text(d.at("out.txt"), c.old);
    std::map<std::string, std::string> faults{{"ZEL_FAULT_REPLACE", "out.txt.part-:" + d.at("planted").string()}};
    if (c.without_links) faults["ZEL_FAULT_LINK"] = "out.txt:1";
    const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", c.append, "0"}, faults);
    EXPECT_FALSE(fs::exists(d.at("planted"))) << "the link was not planted";
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(at_name(d.at("out.txt")), c.left);
    EXPECT_EQ(zeltest::read_file(d.at("notes.txt")), "notes\n");
    if (c.status != 0) {
      EXPECT_NE(r.err.find("Unable to write the summary statistics output file out.txt: its new file \"out.txt.part-"),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("\" beside it was removed or replaced by another program while the call wrote it; it was "
                           "left as it was"),
                std::string::npos)
          << r.err;
    }
  }
}

// The output's folder is opened when the call starts: another user who moves a folder
// of the output's path away while the project runs (here: right after the run's
// result file is first written) and puts a link to a folder of the caller's in its place leads the
// text nowhere else. It goes into the output in the folder moved, whose old text it
// replaces or follows, and the caller's file of the output's name behind the link stays
// as it was.
TEST(OutputNamesSwapped, AFolderSwappedForALinkLeadsTheTextNowhereElse) {
  for (const char* append : {"0", "1"}) {
    SCOPED_TRACE(append);
    CallDir d;
    fs::create_directory(d.at("sub"));
    fs::copy_file(d.at("p.zep"), d.at("sub/p.zep"));
    zeltest::write_text(d.at("sub/out.txt"), "old\n");
    fs::create_directory(d.at("important"));
    zeltest::write_text(d.at("important/out.txt"), "another pipeline's\n");
    const auto r = zeltest::run_zelsumstat_with_faults(
        d.dir.path(), {"sub/p.zep", "sub/out.txt", append, "0"},
        {{"ZEL_FAULT_SWAP_FOLDER", "p.htm:" + d.at("important").string()}, {"ZEL_FAULT_SWAP_UP", "3"}});
    ASSERT_TRUE(fs::is_symlink(d.at("sub"))) << "the folder was not swapped";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("important/out.txt")), "another pipeline's\n");
    EXPECT_EQ(zeltest::read_file(d.at("sub.moved/out.txt")), (*append == '0' ? "" : "old\n") + line_of_call);
  }
}

// A symbolic link of another user on the output's path, at the output's name or as the
// name of its folder, in a folder of the caller's, is not followed: the call writes
// nothing through it and says whose link it is. The caller's own links are followed.
TEST(OutputNamesSwapped, AnotherUsersLinkOnThePathIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs a second user: run the tests as root";
  for (const auto& c : zeltest::links_on_path("out.txt", "notes.txt")) {
    SCOPED_TRACE(c.name);
    CallDir d;
    ASSERT_TRUE(zeltest::plant_link(d.dir.path(), c));
    const auto r = zeltest::run_zelsumstat(d.dir.path(), {"p.zep", c.output, "1", "0"});
    if (!c.another_users) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(zeltest::read_file(d.at("notes/notes.txt")), "notes\n" + line_of_call);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zelsumstat: Unable to write the summary statistics output file " + std::string(c.output) +
                         ": \"" + c.link + "\" is a symbolic link of user number 12345, neither yours nor its folder's "
                         "owner's, which is not followed; it was left as it was; the log is p.res/Zelmoran_log.txt\n");
    EXPECT_EQ(zeltest::read_file(d.at("notes/notes.txt")), "notes\n");
  }
}

}  // namespace

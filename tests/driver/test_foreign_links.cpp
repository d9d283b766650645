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

const std::string summary_line = "2\t1\t1.5\t0.666667\t0\t\n";
// The caller (nobody), a member of the group that writes the folder, and the folder's
// owner (the superuser that runs the test), as numbers: they need no entry in the list
// of users.
const unsigned link_caller = 65534;
const unsigned link_member = 65533;

// In a folder that others write (no sticky bit, as a group's project folder), a link at
// a batch file or at the output file is followed only where the caller or the folder's
// owner made it, as the system does in a sticky folder that everybody writes. A member's
// link is not followed: the file it names keeps its text, and the call says so.
TEST(ForeignLinks, AnotherUsersLinkAtABatchFileOrTheOutputIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users need second user numbers, which need the superuser";
  const fs::path reach = zeltest::folder_others_reach();
  if (reach.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
  struct Case {
    const char* what;
    const char* link;   // gen_div.sum or out.txt, a link to notes.txt
    unsigned owner;     // of the link
    bool followed;
  };
  const Case cases[] = {
      {"a member's link at a batch file", "gen_div.sum", link_member, false},
      {"a member's link at the output", "out.txt", link_member, false},
      {"the caller's link at a batch file", "gen_div.sum", link_caller, true},
      {"the folder owner's link at the output", "out.txt", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallDir d(reach);
    zeltest::write_text(d.at("glbstreams.txt"), "batch files\n_GENE_DIVERSITY_\n");
    zeltest::write_text(d.at("notes.txt"), "caller's notes\n");
    ASSERT_EQ(::chown(d.at("notes.txt").c_str(), link_caller, link_caller), 0);
    fs::permissions(d.dir.path(), fs::perms::all);
    fs::create_symlink("notes.txt", d.at(c.link));
    ASSERT_EQ(::lchown(d.at(c.link).c_str(), c.owner, c.owner), 0);

    const auto r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "out.txt", "1", "0"}, link_caller);
    ASSERT_NE(r.status, 127) << "the user number could not be taken";
    const std::string notes = zeltest::read_file(d.at("notes.txt"));
    EXPECT_TRUE(fs::is_symlink(d.at(c.link)));
    const std::string not_followed = "\"" + std::string(c.link) + "\" is a symbolic link of user number " +
                                     std::to_string(link_member) + ", neither yours nor its folder's owner's, which is "
                                     "not followed";
    const bool batch = std::string(c.link) == "gen_div.sum";
    if (c.followed) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.find("not followed"), std::string::npos) << r.err;
      if (batch) {
        EXPECT_TRUE(notes.starts_with("caller's notes\n")) << notes;
        EXPECT_NE(notes.find("Gene diversity indices:\n"), std::string::npos) << notes;
      } else {
        EXPECT_EQ(notes, "caller's notes\n" + summary_line);
      }
    } else if (batch) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "zelsumstat: WARNING: the batch file \"gen_div.sum\" takes no row: " + not_followed + "\n");
      EXPECT_EQ(notes, "caller's notes\n");
      EXPECT_EQ(zeltest::read_file(d.at("out.txt")), summary_line);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("Unable to write the summary statistics output file out.txt: " + not_followed +
                           "; it was left as it was"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(notes, "caller's notes\n");
    }
  }
}

}  // namespace

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/call_dir.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

using zeltest::CallDir;

const std::string call_values = "2\t1\t1.5\t0.666667\t0\t\n";
// The caller, the victim: nobody, as a number (it needs no entry in the user list). The
// other user, who made the folder or the links, is the superuser that runs the test.
const unsigned caller_uid = 65534;

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void give_to(const fs::path& path, unsigned user) { ASSERT_EQ(::lchown(path.c_str(), user, user), 0) << path; }

// A result folder the call did not make for itself takes no file of the call: another
// user's folder with links named as the project's copy and the log, one the caller
// cannot add a folder to, and a link to one of the caller's folders. The files the
// links name keep their text, the call warns and still appends its line.
TEST(SharedResultFolder, NothingIsWrittenThroughAResultFolderTheCallDidNotMake) {
  if (::geteuid() != 0) GTEST_SKIP() << "the other user is played by a second user number, which needs the superuser";
  struct Case {
    const char* what;
    bool link_folder;           // p.res is a link to the victim's folder "docs"
    unsigned folder_owner;      // else p.res is a folder of this owner
    fs::perms folder_mode;      // of p.res
    const char* reason;
  };
  const Case cases[] = {
      {"another user's folder", false, 0, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                              fs::perms::others_read | fs::perms::others_exec,
       "another user's folder takes its name"},
      {"the caller's folder that takes no folder", false, caller_uid, fs::perms::owner_read | fs::perms::owner_exec,
       "no folder can be made in the result folder \"p.res/\" (Permission denied)"},
      {"a link to the caller's folder", true, caller_uid, fs::perms::owner_all, "a symbolic link takes its name"},
  };
  // The caller reaches its folder by the folder's full path.
  const fs::path reach = zeltest::folder_others_reach();
  if (reach.empty()) GTEST_SKIP() << zeltest::no_folder_others_reach;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallDir d(reach);
    // The caller owns the call's folder and the files the links name.
    zeltest::write_text(d.at("bashrc"), "victim's shell settings\n");
    zeltest::write_text(d.at("precious.txt"), "victim's text\n");
    fs::create_directory(d.at("docs"));
    zeltest::write_text(d.at("docs/p.htm"), "victim's page\n");
    if (c.link_folder) {
      fs::create_directory_symlink("docs", d.at("p.res"));
    } else {
      fs::create_directory(d.at("p.res"));
      fs::create_symlink("../bashrc", d.at("p.res/p.zep"));
      fs::create_symlink("../precious.txt", d.at("p.res/Zelmoran_log.txt"));
    }
    for (const auto& e : fs::recursive_directory_iterator(d.dir.path())) give_to(e.path(), caller_uid);
    give_to(d.dir.path(), caller_uid);
    if (!c.link_folder) {
      give_to(d.at("p.res"), c.folder_owner);
      fs::permissions(d.at("p.res"), c.folder_mode);
    }
    const std::vector<std::string> planted = names_in(d.at(c.link_folder ? "docs" : "p.res"));

    const auto r = zeltest::run_zelsumstat_as(d.dir.path(), {"p.zep", "out.txt", "0", "0"}, caller_uid);
    ASSERT_NE(r.status, 127) << "the user number could not be taken";
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("; no result files were written\n")) << r.err;
    EXPECT_EQ(zeltest::read_file(d.at("out.txt")), call_values);
    EXPECT_EQ(zeltest::read_file(d.at("bashrc")), "victim's shell settings\n");
    EXPECT_EQ(zeltest::read_file(d.at("precious.txt")), "victim's text\n");
    EXPECT_EQ(zeltest::read_file(d.at("docs/p.htm")), "victim's page\n");
    fs::permissions(d.at("p.res"), fs::perms::owner_all);
    EXPECT_EQ(names_in(d.at(c.link_folder ? "docs" : "p.res")), planted);
  }
}

// The result folder is checked on the folder opened, not on its name: another user's
// folder put in its place between the call's look at the name and its opening (the
// fault library renames it there at that opening) takes no file of the call.
TEST(SharedResultFolder, AFolderSwappedInBeforeTheOpeningTakesNoFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs a second user number, which needs the superuser";
  CallDir d;
  fs::create_directory(d.at("theirs"));
  fs::permissions(d.at("theirs"), fs::perms::all);
  give_to(d.at("theirs"), caller_uid);
  const std::string plant = "p.res$:" + d.at("theirs").string();
  const auto r = zeltest::run_zelsumstat_with_faults(d.dir.path(), {"p.zep", "out.txt", "0", "0"},
                                                     {{"ZEL_FAULT_PLANT_AT_OPEN", plant}});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(fs::exists(d.at("theirs"))) << "the folder was not swapped in";
  struct stat planted {};
  ASSERT_EQ(::lstat(d.at("p.res").c_str(), &planted), 0);
  EXPECT_EQ(planted.st_uid, caller_uid);
  EXPECT_NE(r.err.find("(another user's folder takes its name); no result files were written"), std::string::npos)
      << r.err;
  EXPECT_EQ(names_in(d.at("p.res")), std::vector<std::string>{});
  EXPECT_EQ(zeltest::read_file(d.at("out.txt")), call_values);
}

}  // namespace

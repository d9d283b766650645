#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/file_beside.h"
#include "core/whole_file.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

// The new text is written beside the target under a name no file has: a link another
// program put under the first name is passed over, not written through, and the target
// alone changes, to a plain file.
TEST(ReplaceFileWhole, WritesBesideUnderANameNoFileHas) {
  zeltest::TempDir dir;
  const fs::path target = dir.path() / "randseed.txt";
  const fs::path victim = dir.path() / "victim.txt";
  const std::string first_name = "randseed.txt" + numbered_part(0);
  zeltest::write_text(target, "old\n");
  zeltest::write_text(victim, "another's\n");
  fs::create_symlink(victim, dir.path() / first_name);

  EXPECT_EQ(replace_file_whole(target.string(), "new\n"), "");
  EXPECT_EQ(zeltest::read_file(target), "new\n");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(zeltest::read_file(victim), "another's\n");
  EXPECT_TRUE(fs::is_symlink(dir.path() / first_name));
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"randseed.txt", first_name, "victim.txt"}));
}

// A text that cannot take the target's place says the system's reason, leaves the
// target as it was and no file beside it.
TEST(ReplaceFileWhole, AFailureLeavesTheTargetAndNoFileBesideIt) {
  zeltest::TempDir dir;
  fs::create_directory(dir.path() / "folder");
  zeltest::write_text(dir.path() / "folder" / "inside.txt", "kept\n");
  EXPECT_EQ(replace_file_whole((dir.path() / "folder").string(), "new\n"), "Is a directory");
  EXPECT_EQ(zeltest::read_file(dir.path() / "folder" / "inside.txt"), "kept\n");
  EXPECT_EQ(replace_file_whole((dir.path() / "none" / "randseed.txt").string(), "new\n"), "No such file or directory");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"folder"}));
}

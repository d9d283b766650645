#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
// program put under any name a writer beside the target may take (the first names of
// this process's own, a temporary name of the process id, the usual backup and temporary
// ends) is passed over, not written through, and the target alone changes, to a plain
// file.
TEST(ReplaceFileWhole, WritesBesideUnderANameNoFileHas) {
  zeltest::TempDir dir;
  const fs::path target = dir.path() / "randseed.txt";
  const std::string pid = std::to_string(static_cast<long>(::getpid()));
  const std::vector<std::string> ends = {numbered_part(0), numbered_part(1), "." + pid + ".tmp", ".tmp", "~",
                                         ".new", ".part", ".bak"};
  zeltest::write_text(target, "old\n");
  std::set<std::string> expected = {"randseed.txt"};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::string victim = "victim" + std::to_string(i) + ".txt";
    zeltest::write_text(dir.path() / victim, "another's\n");
    fs::create_symlink(dir.path() / victim, dir.path() / ("randseed.txt" + ends[i]));
    expected.insert({victim, "randseed.txt" + ends[i]});
  }

  EXPECT_EQ(replace_file_whole(target.string(), "new\n"), "");
  EXPECT_EQ(zeltest::read_file(target), "new\n");
  EXPECT_FALSE(fs::is_symlink(target));
  for (std::size_t i = 0; i < ends.size(); ++i) {
    SCOPED_TRACE(ends[i]);
    EXPECT_EQ(zeltest::read_file(dir.path() / ("victim" + std::to_string(i) + ".txt")), "another's\n");
    EXPECT_TRUE(fs::is_symlink(dir.path() / ("randseed.txt" + ends[i])));
  }
  EXPECT_EQ(names_in(dir.path()), expected);
}

// A link under the target's own name is replaced by the new file, not written through.
TEST(ReplaceFileWhole, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  zeltest::TempDir dir;
  const fs::path target = dir.path() / "randseed.txt";
  zeltest::write_text(dir.path() / "victim.txt", "another's\n");
  fs::create_symlink(dir.path() / "victim.txt", target);

  EXPECT_EQ(replace_file_whole(target.string(), "new\n"), "");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(zeltest::read_file(target), "new\n");
  EXPECT_EQ(zeltest::read_file(dir.path() / "victim.txt"), "another's\n");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"randseed.txt", "victim.txt"}));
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

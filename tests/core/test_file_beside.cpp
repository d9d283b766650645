#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/file_beside.h"
#include "core/whole_text_write.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::string lettered(int attempt) { return std::string(".") + static_cast<char>('a' + attempt); }
std::string always_x(int) { return ".x"; }

std::string write_into(FileBeside& file, const std::string& text) {
  int error = 0;
  write_all(file.fd(), text, error);
  return error == 0 ? "" : "not written";
}

// The process's umask, left as it was.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// The file is made under the first free name, with the permissions asked less the umask,
// and takes the target's place whole; names that other files hold stay theirs.
TEST(FileBeside, TakesTheTargetsPlaceUnderTheFirstFreeName) {
  zeltest::TempDir dir;
  const fs::path target = dir.path() / "out.txt";
  zeltest::write_text(dir.path() / "out.txt.a", "another's\n");
  for (const mode_t mode : {mode_t{0600}, mode_t{0666}}) {
    SCOPED_TRACE(mode);
    zeltest::write_text(target, "old\n");
    FileBeside file(target, lettered, mode);
    ASSERT_EQ(file.make(), 0);
    EXPECT_EQ(file.name(), target.string() + ".b");
    struct stat st {};
    ASSERT_EQ(::fstat(file.fd(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode & ~current_umask());
    EXPECT_EQ(write_into(file, "new\n"), "");
    EXPECT_EQ(zeltest::read_file(target), "old\n");
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(file.take_place(), 0);
    EXPECT_EQ(file.name(), "");
    EXPECT_EQ(zeltest::read_file(target), "new\n");
  }
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt.a"), "another's\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out.txt.b"));
}

// A file that does not take the target's place goes, and the target stays as it was;
// every step that fails says its error.
TEST(FileBeside, AFileThatDoesNotTakeThePlaceGoes) {
  zeltest::TempDir dir;
  const fs::path target = dir.path() / "out.txt";
  zeltest::write_text(target, "old\n");
  {
    FileBeside file(target, lettered, 0600);
    ASSERT_EQ(file.make(), 0);
    EXPECT_EQ(write_into(file, "part"), "");
  }
  {
    FileBeside file(target, lettered, 0600);
    ASSERT_EQ(file.make(), 0);
    EXPECT_EQ(file.remove(), 0);
    EXPECT_EQ(file.name(), "");
    EXPECT_EQ(file.fd(), -1);
  }
  EXPECT_EQ(zeltest::read_file(target), "old\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out.txt.a"));

  // A target that is a folder with files is not replaced: the file stays until removed.
  const fs::path folder = dir.path() / "folder";
  fs::create_directory(folder);
  zeltest::write_text(folder / "inside.txt", "kept\n");
  FileBeside file(folder, lettered, 0600);
  ASSERT_EQ(file.make(), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_NE(file.take_place(), 0);
  EXPECT_TRUE(fs::exists(dir.path() / "folder.a"));
  EXPECT_EQ(file.remove(), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "folder.a"));
  EXPECT_EQ(zeltest::read_file(folder / "inside.txt"), "kept\n");

  // No file is made where the folder is missing, or where every name is taken.
  FileBeside nowhere(dir.path() / "none" / "out.txt", lettered, 0600);
  EXPECT_EQ(nowhere.make(), ENOENT);
  EXPECT_EQ(nowhere.name(), "");
  zeltest::write_text(dir.path() / "out.txt.x", "another's\n");
  FileBeside taken(target, always_x, 0600);
  EXPECT_EQ(taken.make(), EEXIST);
  EXPECT_EQ(taken.name(), "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt.x"), "another's\n");
}

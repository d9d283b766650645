#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "core/read_file.h"
#include "core/run_folder.h"
#include "input/result_folder.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A pipe that a writer holds open opens at once and reads without end: it stands for a
// pipe or a device put where a project's file was named.
class HeldPipe {
 public:
  explicit HeldPipe(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0600) == 0) fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
  }
  ~HeldPipe() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldPipe(const HeldPipe&) = delete;
  HeldPipe& operator=(const HeldPipe&) = delete;
  bool ready() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The project's file, and any file a project names, is read only as a regular file:
// what the name leads to is judged on the descriptor opened, never waited for, and a
// device or a pipe gets the one reason, a folder its own.
TEST(ReadFile, OnlyARegularFileIsOpenedToBeRead) {
  zeltest::TempDir dir;
  const HeldPipe pipe(dir.path() / "pipe.zep");
  ASSERT_TRUE(pipe.ready());
  fs::create_symlink("/dev/zero", dir.path() / "zero.zep");
  fs::create_directory(dir.path() / "folder.zep");
  zeltest::write_text(dir.path() / "p.zep", "[Profile]\n");
  const std::string not_regular(not_regular_file_text);
  const std::pair<const char*, std::string> cases[] = {
      {"pipe.zep", not_regular},
      {"zero.zep", not_regular},
      {"folder.zep", "Is a directory"},
      {"missing.zep", "No such file or directory"},
      {"p.zep", ""},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    const std::string path = (dir.path() / name).string();
    EXPECT_EQ(project_file_problem(path), reason);
    ReadFile file(path);
    EXPECT_EQ(file.is_open(), reason.empty());
    EXPECT_EQ(file.not_regular(), reason == not_regular || reason == "Is a directory");
  }
  ReadFile file((dir.path() / "p.zep").string());
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(line, "[Profile]");
  EXPECT_EQ(file.tellg(), 10);
  ASSERT_TRUE(file.rewind());
  EXPECT_EQ(file.get(), '[');
}

// A path in a folder of the run is taken relative to the folder's descriptor: a folder
// renamed away still takes the files written, read and removed by their paths, and a
// link put in its place leads nowhere.
TEST(ReadFile, APathInAHeldFolderGoesThroughItsDescriptor) {
  zeltest::TempDir dir;
  const fs::path made = dir.path() / "made";
  const fs::path home = dir.path() / "home";
  fs::create_directories(made / "sub");
  fs::create_directories(home / "sub");
  zeltest::write_text(home / "sub" / "f.txt", "home's own\n");
  const int fd = ::open(made.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const std::string prefix = made.string() + "/";
  run_folder::hold(prefix, fd);
  fs::rename(made, dir.path() / "moved");
  fs::create_directory_symlink(home, made);

  const int written = run_folder::open(prefix + "sub/f.txt", O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(written, 0);
  ASSERT_EQ(::write(written, "run's\n", 6), 6);
  ::close(written);
  EXPECT_EQ(zeltest::read_file(dir.path() / "moved" / "sub" / "f.txt"), "run's\n");
  ReadFile file(prefix + "sub/f.txt");
  std::string line;
  EXPECT_TRUE(std::getline(file, line));
  EXPECT_EQ(line, "run's");
  EXPECT_EQ(run_folder::remove_file(prefix + "sub/f.txt"), 0);
  EXPECT_EQ(run_folder::make_folder(prefix + "new", 0700), 0);
  EXPECT_EQ(run_folder::remove_folder(prefix + "new"), 0);
  // Nothing beside the folder is reached by "..", though a file is there to be opened,
  // and no sub-folder that is a link is entered, though it leads to a folder.
  zeltest::write_text(dir.path() / "x", "beside\n");
  errno = 0;
  EXPECT_EQ(run_folder::open(prefix + "../x", O_RDONLY), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(run_folder::make_folder(prefix + "sub/../../escaped", 0700), -1);
  fs::create_directory_symlink(home / "sub", dir.path() / "moved" / "link");
  errno = 0;
  EXPECT_EQ(run_folder::open(prefix + "link/g.txt", O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(run_folder::open(prefix + "link/f.txt", O_RDONLY), -1);
  run_folder::release(fd);
  ::close(fd);

  EXPECT_FALSE(fs::exists(dir.path() / "moved" / "sub" / "f.txt"));
  EXPECT_EQ(zeltest::read_file(home / "sub" / "f.txt"), "home's own\n");
  EXPECT_FALSE(fs::exists(home / "new"));
  EXPECT_FALSE(fs::exists(dir.path() / "escaped"));
  EXPECT_FALSE(fs::exists(home / "sub" / "g.txt"));
}

}  // namespace

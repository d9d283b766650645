#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "core/held_text.h"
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
    ReadFile file;
    EXPECT_EQ(project_file_problem(path, file), reason);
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

// A pipe that nobody writes is refused at once, as not a regular file: opening it never
// waits for a writer that may never come. The open runs in a child process that an
// alarm ends, so that a wait fails the test instead of holding it.
TEST(ReadFile, APipeThatNobodyWritesIsRefusedAtOnce) {
  zeltest::TempDir dir;
  const fs::path pipe = dir.path() / "pipe.zep";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(20);
    const ReadFile file(pipe.string());
    ::_exit(!file.is_open() && file.not_regular() && !file.folder() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "the open waited for a writer";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pipe was not refused as no regular file";
}

// The descriptors this process holds, by number.
std::set<std::string> open_descriptors() {
  std::set<std::string> held;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) held.insert(entry.path().filename().string());
  return held;
}

// A file is closed when it goes, also one opened again and one that was refused.
TEST(ReadFile, EveryDescriptorGoesWithTheFile) {
  if (!fs::is_directory("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd to count the open files by";
  zeltest::TempDir dir;
  zeltest::write_text(dir.path() / "a.txt", "a\n");
  zeltest::write_text(dir.path() / "b.txt", "b\n");
  fs::create_directory(dir.path() / "folder");
  const std::set<std::string> before = open_descriptors();
  for (int k = 0; k < 3; ++k) {
    ReadFile file((dir.path() / "a.txt").string());
    ASSERT_TRUE(file.is_open());
    ASSERT_TRUE(file.open((dir.path() / "b.txt").string()));
    const ReadFile refused((dir.path() / "folder").string());
    EXPECT_TRUE(refused.folder());
  }
  EXPECT_EQ(open_descriptors(), before);
}

// A read of more than the stream's buffer holds goes straight into the reader's buffer:
// nothing of it is staged in the stream's (none is left there unread), and what follows
// reads on from where it ended, a character put back included; after a line read
// through the buffer, a large read takes what the buffer holds first.
TEST(ReadFile, ALargeReadGoesStraightIntoTheReadersBuffer) {
  zeltest::TempDir dir;
  std::string text;
  for (int k = 0; text.size() < 100000; ++k) text += std::to_string(k) + "\n";
  zeltest::write_text(dir.path() / "large.txt", text);
  ReadFile file((dir.path() / "large.txt").string());
  std::string block(40000, '\0');
  ASSERT_TRUE(file.read(block.data(), static_cast<std::streamsize>(block.size())));
  EXPECT_EQ(block, text.substr(0, block.size()));
  EXPECT_EQ(file.rdbuf()->in_avail(), 0);
  EXPECT_EQ(file.tellg(), 40000);
  ASSERT_TRUE(file.unget());
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(line + "\n", text.substr(39999, line.size() + 1));
  const std::size_t at = 40000 + line.size();
  ASSERT_TRUE(file.read(block.data(), static_cast<std::streamsize>(block.size())));
  EXPECT_EQ(block, text.substr(at, block.size()));
  std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest, text.substr(at + block.size()));
  // A read past the end gives what was there.
  ASSERT_TRUE(file.rewind());
  std::string all(text.size() + 50000, '\0');
  file.read(all.data(), static_cast<std::streamsize>(all.size()));
  EXPECT_EQ(file.gcount(), static_cast<std::streamsize>(text.size()));
  EXPECT_TRUE(file.eof());
  EXPECT_EQ(all.substr(0, text.size()), text);
}

// A text the call keeps for a file it wrote is read in place of the file, from memory,
// as the file would read (lines, a seek, a character put back, a pass again); once
// forgotten, the path reads the file again.
TEST(ReadFile, ATextKeptForAPathIsReadInPlaceOfTheFile) {
  zeltest::TempDir dir;
  const std::string path = (dir.path() / "copy.txt").string();
  zeltest::write_text(path, "on disk\n");
  held_text::keep(path, std::make_shared<const std::string>("first\nsecond\n"));
  {
    ReadFile file(path);
    ASSERT_TRUE(file.is_open());
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(file.tellg(), 6);
    ASSERT_TRUE(file.unget());
    EXPECT_EQ(file.get(), '\n');
    ASSERT_TRUE(file.seekg(2));
    ASSERT_TRUE(std::getline(file, line));
    EXPECT_EQ(line, "rst");
    std::string rest((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, "second\n");
    ASSERT_TRUE(file.rewind());
    std::string all(100, '\0');
    file.read(all.data(), static_cast<std::streamsize>(all.size()));
    EXPECT_EQ(all.substr(0, static_cast<std::size_t>(file.gcount())), "first\nsecond\n");
    EXPECT_TRUE(file.eof());
    // Only that very path: another name of the file reads the file.
    ReadFile other((dir.path() / "." / "copy.txt").string());
    ASSERT_TRUE(std::getline(other, line));
    EXPECT_EQ(line, "on disk");
  }
  held_text::forget(path);
  ReadFile file(path);
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_EQ(line, "on disk");
}

}  // namespace

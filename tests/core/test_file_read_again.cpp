#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "core/file_read_again.h"
#include "core/read_file.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// A file made and written in its folder, as a writer of a file beside its target makes it.
struct WrittenInFolder {
  explicit WrittenInFolder(const fs::path& dir)
      : folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
        fd(::openat(folder, "out.part", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {}
  ~WrittenInFolder() {
    ::close(fd);
    ::close(folder);
  }
  WrittenInFolder(const WrittenInFolder&) = delete;
  WrittenInFolder& operator=(const WrittenInFolder&) = delete;
  int folder;
  int fd;
};

std::string read_again(const WrittenInFolder& file) {
  ReadFile in;
  if (!in.adopt(open_written_again(file.fd, file.folder, "out.part"))) return "<not opened>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bytes read are those written, whether or not another file took the name since.
TEST(FileReadAgain, ReadsTheFileWrittenNotOneRenamedOntoItsName) {
  for (const bool renamed_onto : {false, true}) {
    SCOPED_TRACE(renamed_onto ? "another file renamed onto its name" : "its name untouched");
    if (renamed_onto && ::access("/proc/self/fd", F_OK) != 0) GTEST_SKIP() << "the system has no /proc/self/fd";
    zeltest::TempDir dir;
    WrittenInFolder file(dir.path());
    ASSERT_GE(file.fd, 0);
    ASSERT_EQ(::write(file.fd, "mine\n", 5), 5);
    if (renamed_onto) {
      zeltest::write_text(dir.path() / "theirs", "theirs\n");
      fs::rename(dir.path() / "theirs", dir.path() / "out.part");
    }
    EXPECT_EQ(read_again(file), "mine\n");
  }
}

// No descriptor: nothing is opened, and the reader says why.
TEST(FileReadAgain, NoDescriptorOpensNothing) {
  ReadFile in;
  EXPECT_FALSE(in.adopt(open_written_again(-1, AT_FDCWD, "out.part")));
  EXPECT_FALSE(in.is_open());
  EXPECT_EQ(in.error(), EBADF);
}

}  // namespace

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>

#include "core/written_file.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

// What is written reaches the file as through std::ofstream, emptied or appended, in
// pieces smaller and larger than the buffer.
TEST(WrittenFile, WritesWhatAnOfstreamWrites) {
  zeltest::TempDir dir;
  const auto write = [](std::ostream& out) {
    out << std::fixed << std::setprecision(3) << std::setw(10) << 2.5 << '\t' << 7 << "\n";
    out << std::string(20000, 'x') << std::endl << "end";
  };
  for (const std::ios::openmode mode : {std::ios::out | std::ios::trunc, std::ios::out | std::ios::app}) {
    const fs::path ours = dir.path() / "ours.txt";
    const fs::path theirs = dir.path() / "theirs.txt";
    zeltest::write_text(ours, "before\n");
    zeltest::write_text(theirs, "before\n");
    WrittenFile file(ours.string(), mode);
    write(file);
    EXPECT_EQ(file.close_checked(), "");
    std::ofstream standard(theirs, mode);
    write(standard);
    standard.close();
    EXPECT_TRUE(zeltest::read_file(ours) == zeltest::read_file(theirs));
  }
}

// Opened again, the file starts anew; opened at an offset, it is written over from there
// on, the bytes after what is written staying; a larger buffer changes nothing written.
TEST(WrittenFile, OpensAgainOrAtAnOffset) {
  zeltest::TempDir dir;
  const fs::path path = dir.path() / "result.xml";
  WrittenFile file(1 << 15);
  EXPECT_FALSE(file.is_open());
  ASSERT_TRUE(file.open(path.string(), std::ios::out | std::ios::trunc));
  file << "first run";
  ASSERT_TRUE(file.open(path.string(), std::ios::out | std::ios::trunc));
  file << "<run>1</run></root>\n" << std::string(50000, 'x');
  EXPECT_EQ(file.close_checked(), "");
  ASSERT_TRUE(file.open_at(path.string(), 12));
  file << "<run>2</run></root>\n";
  EXPECT_EQ(file.close_checked(), "");
  EXPECT_EQ(zeltest::read_file(path), "<run>1</run><run>2</run></root>\n" + std::string(50000 - 12, 'x'));
  EXPECT_FALSE(file.open_at((dir.path() / "missing.xml").string(), 0));
  EXPECT_EQ(file.close_checked(), "it cannot be opened: No such file or directory");
}

// A link at the path, as another user may put where a result file goes, is not
// followed, however the file is opened: the file it names keeps its text.
TEST(WrittenFile, WritesNothingThroughALink) {
  zeltest::TempDir dir;
  const fs::path precious = dir.path() / "precious.txt";
  const fs::path link = dir.path() / "Zelmoran_log.txt";
  zeltest::write_text(precious, "precious\n");
  fs::create_symlink(precious, link);
  for (const std::ios::openmode mode : {std::ios::out | std::ios::trunc, std::ios::out | std::ios::app}) {
    WrittenFile file(link.string(), mode);
    EXPECT_FALSE(file.is_open());
    file << "log line\n";
    EXPECT_EQ(file.close_checked(), "it cannot be opened: Too many levels of symbolic links");
  }
  WrittenFile file;
  EXPECT_FALSE(file.open_at(link.string(), 0));
  EXPECT_EQ(file.close_checked(), "it cannot be opened: Too many levels of symbolic links");
  EXPECT_EQ(zeltest::read_file(precious), "precious\n");
}

// A piece at least as long as the buffer reaches the file as it is written, after what
// the buffer held, where a shorter one waits in the buffer.
TEST(WrittenFile, LongPiecesGoStraightToTheFile) {
  zeltest::TempDir dir;
  const fs::path path = dir.path() / "table.txt";
  WrittenFile file(16);
  ASSERT_TRUE(file.open(path.string()));
  file << "ab";
  EXPECT_EQ(zeltest::read_file(path), "");
  const std::string piece(40, 'x');
  file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  EXPECT_EQ(zeltest::read_file(path), "ab" + piece);
  file << "cd";
  EXPECT_EQ(zeltest::read_file(path), "ab" + piece);
  EXPECT_TRUE(file);
  EXPECT_EQ(file.close_checked(), "");
  EXPECT_EQ(zeltest::read_file(path), "ab" + piece + "cd");
}

TEST(WrittenFile, SaysWhyItIsNotWhole) {
  zeltest::TempDir dir;
  WrittenFile missing((dir.path() / "no such dir" / "x.txt").string());
  missing << "text";
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.close_checked(), "it cannot be opened: No such file or directory");
  if (!fs::exists("/dev/full")) return;
  WrittenFile full("/dev/full");
  full << std::string(100000, 'x');
  EXPECT_FALSE(full);
  EXPECT_EQ(full.close_checked(), "No space left on device");
}

// A descriptor that another writer opened is written and closed as a file the stream
// opened itself (the descriptor is closed with it); one that could not be had says why.
TEST(WrittenFile, WritesThroughADescriptorItIsGiven) {
  zeltest::TempDir dir;
  const fs::path path = dir.path() / "given.txt";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  WrittenFile file;
  ASSERT_TRUE(file.adopt(fd));
  EXPECT_EQ(file.fd(), fd);
  file << "head\n" << std::string(20000, 'x');
  EXPECT_EQ(file.close_checked(), "");
  EXPECT_EQ(zeltest::read_file(path), "head\n" + std::string(20000, 'x'));
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  errno = EMFILE;
  WrittenFile none;
  EXPECT_FALSE(none.adopt(-1));
  none << "text";
  EXPECT_FALSE(none);
  EXPECT_EQ(none.close_checked(), "it cannot be opened: Too many open files");
}

// A watched file opened empty knows whether it holds only UTF-8 from the bytes written
// out, in short pieces through the buffer and long ones past it, a sequence cut between
// them; a file opened at its end holds bytes it did not see, and a file not watched is
// never taken for UTF-8.
TEST(WrittenFile, AWatchedFileKnowsWhetherItHoldsOnlyUtf8) {
  zeltest::TempDir dir;
  const std::string path = (dir.path() / "w.txt").string();
  const std::string long_piece = std::string(9000, 'a') + "\xC3";
  struct Case {
    const char* what;
    bool watched;
    std::ios::openmode mode;
    std::string last;
    bool only_utf8;
  };
  const Case cases[] = {
      {"UTF-8 cut between pieces", true, std::ios::out | std::ios::trunc, "\xBC" "rich", true},
      {"a Latin-1 byte at the end", true, std::ios::out | std::ios::trunc, "\xBCrich\xFC", false},
      {"a sequence cut at the end", true, std::ios::out | std::ios::trunc, "\xBCrich\xC3", false},
      {"opened at its end", true, std::ios::out | std::ios::app, "\xBC" "rich", false},
      {"not watched", false, std::ios::out | std::ios::trunc, "\xBC" "rich", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenFile file;
    if (c.watched) file.watch_utf8();
    ASSERT_TRUE(file.open(path, c.mode));
    file << "Z\xC3\xBC" << long_piece << c.last;
    ASSERT_EQ(file.close_checked(), "");
    EXPECT_EQ(file.holds_only_utf8(), c.only_utf8);
  }
}

}  // namespace

#include <gtest/gtest.h>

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

}  // namespace

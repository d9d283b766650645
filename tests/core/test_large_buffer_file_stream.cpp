#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/large_buffer_file_stream.h"
#include "support/run_binary.h"

namespace {

// Lines shorter and longer than the buffer come back whole and in order, both what the
// destructor writes out and what a reopened stream appends.
TEST(LargeBufferFileStream, WritesAndReadsBackLinesShorterAndLongerThanItsBuffer) {
  zeltest::TempDir dir;
  const std::string path = (dir.path() / "copy.zep").string();
  const std::string lines[] = {"short", std::string(70000, 'A'), "", std::string(65535, 'C'), std::string(1, 'G')};
  {
    LargeBufferFileStream<std::ofstream> out(path, std::ios::out | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
  }
  LargeBufferFileStream<std::fstream> more;
  more.open(path, std::ios::out | std::ios::app);
  more << "appended\n";
  more.close();
  more.open(path, std::ios::out | std::ios::app);
  more << "again";
  more.close();

  LargeBufferFileStream<std::ifstream> in(path, std::ios::in);
  std::string line;
  for (const std::string& expected : lines) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, expected);
  }
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "appended");
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "again");
  EXPECT_FALSE(std::getline(in, line));
}

}  // namespace

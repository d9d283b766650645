#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;
using zeltest::read_file;

const fs::path source_root = fs::path(ZEL_TEST_DATA_DIR) / ".." / "..";
const std::string example_name = "examples/library/explore.cpp";

// The guide to run files shows the program that links the library as the build
// compiles it: the first C++ block after the guide names its file.
TEST(LibraryExample, TheGuideShowsTheProgramAsBuilt) {
  const std::string guide = read_file(source_root / "docs" / "run-files.md");
  const std::size_t named = guide.find(example_name);
  ASSERT_NE(named, std::string::npos) << "docs/run-files.md does not name " << example_name;
  const std::string opening = "```cpp\n";
  const std::size_t block = guide.find(opening, named);
  ASSERT_NE(block, std::string::npos);
  const std::size_t code = block + opening.size();
  const std::size_t closing = guide.find("\n```\n", code);
  ASSERT_NE(closing, std::string::npos);
  EXPECT_EQ(guide.substr(code, closing + 1 - code), read_file(source_root / example_name));
}

// The built program explores every project it is given, also after one that does not
// open, and says that one's failure with its name.
TEST(LibraryExample, ExploresEveryProjectAndSaysEachFailure) {
  zeltest::TempDir dir;
  for (const char* name : {"one.zep", "two.zep"})
    fs::copy_file(fs::path(ZEL_TEST_DATA_DIR) / "input" / "keyword_grammar.zep", dir.path() / name);
  const zeltest::RunResult all = zeltest::run_program(dir.path(), {ZEL_EXPLORE_EXAMPLE, "one.zep"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.err, "");

  const zeltest::RunResult some =
      zeltest::run_program(dir.path(), {ZEL_EXPLORE_EXAMPLE, "one.zep", "missing.zep", "two.zep"});
  EXPECT_EQ(some.status, 1);
  EXPECT_EQ(some.err, "explore: \"missing.zep\": the project file \"missing.zep\" cannot be opened\n");
  for (const char* folder : {"one.res", "two.res"})
    EXPECT_EQ(read_file(dir.path() / folder / "samples.txt"), "3\npop1\npop2\npop3\n") << folder;
  EXPECT_EQ(read_file(dir.path() / "zel_pro.txt"), "error\n");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("zel_run_")) << "left " << entry.path();
}

// The warnings of the call reach the library's caller, which prints them after the
// failures: here the values of the explored project that its reader refused and
// replaced (the reader of the older grammar reads its words in lower case).
TEST(LibraryExample, PrintsTheWarningsOfTheCall) {
  zeltest::TempDir dir;
  std::string project = read_file(fs::path(ZEL_TEST_DATA_DIR) / "input" / "keyword_grammar.zep");
  const std::string frequency = "  Frequency=ABS\n";
  ASSERT_NE(project.find(frequency), std::string::npos);
  project.replace(project.find(frequency), frequency.size(), "  Frequency=ABSOLUTE\n  Interleave=7\n");
  zeltest::write_text(dir.path() / "k.zep", project);
  const zeltest::RunResult r = zeltest::run_program(dir.path(), {ZEL_EXPLORE_EXAMPLE, "k.zep"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "explore: \"k.zep\": WARNING: invalid values were replaced: Frequency=absolute (read as ABS); Interleave=7 (read as 0) "
            "(see the log)\n");
  EXPECT_EQ(read_file(dir.path() / "k.res" / "samples.txt"), "3\npop1\npop2\npop3\n");
}

}  // namespace

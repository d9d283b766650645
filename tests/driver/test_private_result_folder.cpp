#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "driver/private_result_folder.h"
#include "support/run_binary.h"

namespace fs = std::filesystem;

namespace {

std::size_t count_of(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Calls that run one project at the same time share its result folder: each reads only
// its own copy of the project, so every call succeeds and appends its whole line, and
// every file left in the result folder is one call's whole file.
TEST(PrivateResultFolder, FortyCallsOnOneProjectEightAtATimeAllSucceed) {
  zeltest::TempDir dir;
  const fs::path examples = fs::path(ZEL_TEST_DATA_DIR) / ".." / ".." / "examples";
  for (const char* file : {"example.zep", "zel_run.zes", "ssdefs.txt"}) fs::copy_file(examples / file, dir.path() / file);
  ASSERT_EQ(zeltest::run_zelsumstat(dir.path(), {"example.zep", "one.txt", "0", "0"}).status, 0);
  const std::string line = zeltest::read_file(dir.path() / "one.txt");
  ASSERT_GT(line.size(), 1u);

  const std::string calls =
      "i=0; while [ $i -lt 40 ]; do echo $i; i=$((i+1)); done | "
      "xargs -P 8 -I{} sh -c '\"$0\" example.zep out.txt 1 0 2>>err.txt || echo \"call $1: $?\" >>failed.txt' \"" +
      std::string(ZEL_BINARY) + "\" {}";
  const auto r = zeltest::run_program(dir.path(), {"sh", "-c", calls});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zeltest::read_file(dir.path() / "failed.txt"), "");
  EXPECT_EQ(zeltest::read_file(dir.path() / "err.txt"), "");
  std::string expected;
  for (int k = 0; k < 40; ++k) expected += line;
  EXPECT_EQ(zeltest::read_file(dir.path() / "out.txt"), expected);

  const fs::path folder = dir.path() / "example.res";
  const std::string log = zeltest::read_file(folder / "Zelmoran_log.txt");
  EXPECT_EQ(count_of(log, "Log file path: "), 1u) << log;
  EXPECT_EQ(log.find('\0'), std::string::npos);
  EXPECT_NE(log.find("\nSuccessful run of example.zep\n"), std::string::npos) << log;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name.rfind(".run_", 0), 0u) << name;
    EXPECT_NE(e.path().extension(), ".zep") << name;
  }
  const std::string result = zeltest::read_file(folder / "example.htm");
  EXPECT_EQ(count_of(result, "END OF RUN NUMBER"), 1u);
}

void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

ino_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Publishing replaces each file whole, except one that already holds the same bytes: that
// one stays as it is. Same size with other bytes, or a longer file, is replaced.
TEST(PrivateResultFolder, PublishLeavesFilesOfTheSameBytesInPlace) {
  zeltest::TempDir dir;
  const std::string folder = (dir.path() / "r.res").string() + "/";
  fs::create_directory(folder);
  const std::string big(40000, 'x');
  const std::map<std::string, std::pair<std::string, std::string>> files = {
      {"same.js", {"var a = 1;\n", "var a = 1;\n"}},
      {"same_big.htm", {big, big}},
      {"same_size.txt", {"abc", "abd"}},
      {"longer.txt", {"abc", "abcd"}},
      {"big_tail.htm", {big + "1", big + "2"}},
  };
  std::map<std::string, ino_t> inodes;
  for (const auto& [name, texts] : files) {
    write_text(folder + name, texts.first);
    inodes[name] = inode_of(folder + name);
  }
  PrivateResultFolder run(folder);
  ASSERT_FALSE(run.path().empty());
  for (const auto& [name, texts] : files) write_text(run.path() + name, texts.second);
  write_text(run.path() + "new.txt", "new");
  run.publish();

  EXPECT_FALSE(fs::exists(run.path()));
  EXPECT_EQ(zeltest::read_file(folder + "new.txt"), "new");
  for (const auto& [name, texts] : files) {
    EXPECT_EQ(zeltest::read_file(folder + name), texts.second) << name;
    EXPECT_EQ(inode_of(folder + name) == inodes[name], texts.first == texts.second) << name;
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, files.size() + 1);
}

}  // namespace
